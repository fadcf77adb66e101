#include "controls/focus_keeper.h"

#include "overlay/overlay_host.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace kivo {

namespace {

QPointer<FocusKeeper> g_focusKeeper;
const char *const kHoldsPages = "focusKeeperHoldsPages";

// A page or dialog: the focus stays inside what it holds.
bool isFocusHome(const QWidget *w) {
    if (w->isWindow())
        return true;
    const QWidget *parent = w->parentWidget();
    return parent && (qobject_cast<const OverlayHost *>(parent) || FocusKeeper::holdsPages(parent));
}

bool isFocusStop(const QWidget *w) {
    return w && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->isWindow() &&
           !w->focusProxy();
}

QRect rectInWindow(const QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The squared gap between two rectangles, 0 where they touch or overlap.
qint64 squaredGap(const QRect &a, const QRect &b) {
    const qint64 dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const qint64 dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return dx * dx + dy * dy;
}

qint64 squaredCentreDistance(const QRect &a, const QRect &b) {
    const QPoint d = a.center() - b.center();
    return qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
}

// The control inside `within` that lies nearest to `rect`, outside the pages and dialogs nested in it; one in
// view before one scrolled away.
QWidget *nearestStop(QWidget *within, const QRect &rect, const QWidget *besides) {
    QWidget *best = nullptr;
    bool bestInView = false;
    qint64 bestGap = 0;
    qint64 bestCentre = 0;
    for (QWidget *w : within->findChildren<QWidget *>()) {
        if (w == besides || !isFocusStop(w))
            continue;
        bool nested = false;
        for (const QWidget *up = w; up && up != within && !nested; up = up->parentWidget())
            nested = isFocusHome(up);
        if (nested)
            continue;
        const QRect r = rectInWindow(w);
        const bool inView = !w->visibleRegion().isEmpty();
        const qint64 gap = squaredGap(r, rect);
        const qint64 centre = squaredCentreDistance(r, rect);
        if (best && bestInView && !inView)
            continue;
        if (!best || (inView && !bestInView) || gap < bestGap || (gap == bestGap && centre < bestCentre)) {
            best = w;
            bestInView = inView;
            bestGap = gap;
            bestCentre = centre;
        }
    }
    return best;
}

} // namespace

void FocusKeeper::install() {
    if (g_focusKeeper || !qApp)
        return;
    g_focusKeeper = new FocusKeeper(qApp);
    qApp->installEventFilter(g_focusKeeper);
}

void FocusKeeper::holdPagesOf(QWidget *container) { container->setProperty(kHoldsPages, true); }

bool FocusKeeper::holdsPages(const QWidget *container) { return container->property(kHoldsPages).toBool(); }

bool FocusKeeper::isHolding(const QWidget *widget) {
    return g_focusKeeper && widget && g_focusKeeper->m_holding == widget;
}

bool FocusKeeper::focusNear(QWidget *widget) {
    if (!widget)
        return false;
    const QRect rect = rectInWindow(widget);
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (!up->isVisible()) {
            if (isFocusHome(up))
                return false;
            continue;
        }
        if (QWidget *next = nearestStop(up, rect, widget)) {
            next->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (isFocusHome(up))
            return false;
    }
    return false;
}

void FocusKeeper::take(QWidget *widget) {
    if (widget != m_holding)
        m_holding = nullptr;
    m_held = {};
    if (widget->isWindow())
        return;
    m_held.widget = widget;
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        m_held.ancestors.append(up);
        m_held.homes.append(isFocusHome(up));
        if (up->isWindow())
            break;
    }
    place(widget);
}

void FocusKeeper::place(QWidget *widget) {
    if (widget->isVisible())
        m_held.rect = rectInWindow(widget);
}

void FocusKeeper::lost(const Held &held, const QPointer<QWidget> &passedTo, bool passed) {
    if (held.ancestors.isEmpty() || !held.ancestors.constLast())
        return;
    QWidget *now = QApplication::focusWidget();
    // Moved again since (by the member or the page): that is where it belongs.
    if (passed ? now != passedTo.get() : now != nullptr)
        return;
    QWidget *gone = held.widget;
    if (gone && gone->isVisible() && gone->isEnabled()) {
        // Taken from a control that is still there and given to nothing (its bar laid out anew): it keeps it.
        if (!now && isFocusStop(gone) && gone->window()->isActiveWindow())
            gone->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Rows made in its place have their places before a neighbour is chosen among them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Another window (a list dropped down) took it.
    if (now && now->window() != held.ancestors.constLast())
        return;
    for (qsizetype i = 0; i < held.ancestors.size(); ++i) {
        QWidget *up = held.ancestors.at(i);
        // The page or dialog itself went: whoever closed it gives the focus back.
        const bool home = held.homes.at(i);
        if (!up || !up->isVisible()) {
            if (!up || home)
                return;
            continue;
        }
        if (isFocusStop(now) && (up == now || up->isAncestorOf(now)))
            return; // Qt's next in the chain is a neighbour here already
        if (QWidget *next = nearestStop(up, held.rect, gone)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (home) {
            m_holding = up;
            m_holdingRect = held.rect;
            up->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void FocusKeeper::retryHolding() {
    if (m_retryPending)
        return;
    m_retryPending = true;
    QTimer::singleShot(0, this, [this] {
        m_retryPending = false;
        QWidget *home = m_holding;
        if (!home || QApplication::focusWidget() != home) {
            m_holding = nullptr;
            return;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QWidget *next = nearestStop(home, m_holdingRect, nullptr)) {
            m_holding = nullptr;
            next->setFocus(Qt::OtherFocusReason);
        }
    });
}

bool FocusKeeper::eventFilter(QObject *watched, QEvent *event) {
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        take(widget);
        break;
    case QEvent::KeyPress:
        // Where it stands as the member acts on it: what the key hides, it hides from there.
        if (widget == m_held.widget)
            place(widget);
        break;
    case QEvent::FocusOut: {
        if (widget != m_held.widget)
            break;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The window or a popup window took it; it comes back with them.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        // Qt has the next focus in place as it sends this. A control still there that passed it on did so on
        // purpose (Tab, a click); one that hid or turned inert had it passed down the chain, and one being
        // deleted (its row rebuilt) had it taken away.
        QWidget *next = QApplication::focusWidget();
        if (next && widget->isVisible() && widget->isEnabled())
            break;
        QTimer::singleShot(0, this,
                           [this, held = m_held, passedTo = QPointer<QWidget>(next), passed = next != nullptr] {
                               lost(held, passedTo, passed);
                           });
        break;
    }
    case QEvent::Show:
    case QEvent::EnabledChange:
    case QEvent::LayoutRequest:
    case QEvent::Paint:
        // A control shows there, or turns able again (a button done loading repaints).
        if (m_holding && m_holding->isAncestorOf(widget))
            retryHolding();
        break;
    default:
        break;
    }
    return false;
}

} // namespace kivo
