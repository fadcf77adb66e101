#include "controls/tab_order.h"

#include "controls/focus_keeper.h"
#include "overlay/overlay_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>
#include <algorithm>

namespace kivo {

namespace {

bool takesTab(const QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) != 0; }

// The item and the controls inside it that Tab stops at: those that follow it in the chain first (its own
// children made with it, in their order), then any others.
QList<QWidget *> stopsOf(QWidget *item) {
    QList<QWidget *> stops;
    if (takesTab(item))
        stops.append(item);
    for (QWidget *w = item->nextInFocusChain(); w && w != item && item->isAncestorOf(w); w = w->nextInFocusChain())
        if (takesTab(w))
            stops.append(w);
    for (QWidget *w : item->findChildren<QWidget *>())
        if (takesTab(w) && !w->isWindow() && !stops.contains(w))
            stops.append(w);
    return stops;
}

} // namespace

void followInTabOrder(QWidget *anchor, const QList<QWidget *> &items) {
    if (!anchor)
        return;
    // Qt moves only widgets that take the focus, the anchor included; a column or list that is no stop itself
    // takes it for the moves.
    const Qt::FocusPolicy anchorPolicy = anchor->focusPolicy();
    if (anchorPolicy == Qt::NoFocus)
        anchor->setFocusPolicy(Qt::TabFocus);
    QWidget *previous = anchor;
    for (QWidget *item : items) {
        if (!item)
            continue;
        for (QWidget *stop : stopsOf(item)) {
            if (previous->nextInFocusChain() != stop)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
    if (anchorPolicy == Qt::NoFocus)
        anchor->setFocusPolicy(Qt::NoFocus);
}

namespace {

// The child the focus of `w` goes to, when it hands it to one of its own.
QWidget *innerProxy(const QWidget *w) {
    QWidget *proxy = w->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    return proxy && w->isAncestorOf(proxy) ? proxy : nullptr;
}

// The children in reading order: grouped into rows of what overlaps in height by more than half of the lower
// one, the rows from the top, each row from the left.
QList<QWidget *> inRows(QList<QWidget *> children) {
    std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
        return a->geometry().top() != b->geometry().top() ? a->geometry().top() < b->geometry().top()
                                                          : a->geometry().left() < b->geometry().left();
    });
    QList<QWidget *> ordered;
    QList<QWidget *> row;
    int rowTop = 0;
    int rowBottom = 0;
    const auto flush = [&] {
        std::stable_sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) {
            return a->geometry().left() < b->geometry().left();
        });
        ordered += row;
        row.clear();
    };
    for (QWidget *child : children) {
        const QRect r = child->geometry();
        const int overlap = std::min(rowBottom, r.bottom()) - std::max(rowTop, r.top());
        if (!row.isEmpty() && overlap > std::min(r.height(), rowBottom - rowTop) / 2) {
            row.append(child);
            rowBottom = std::max(rowBottom, r.bottom());
            continue;
        }
        flush();
        row.append(child);
        rowTop = r.top();
        rowBottom = r.bottom();
    }
    flush();
    return ordered;
}

// `skip` holds the children that stops found above hand their focus to: each is its stop, not one of its own.
void collectInReadingOrder(QWidget *w, QList<QWidget *> &stops, QList<const QWidget *> &skip) {
    QWidget *proxy = innerProxy(w);
    const bool stop = !skip.contains(w) && w->isEnabled() &&
                      ((w->focusPolicy() & Qt::TabFocus) || (proxy && (proxy->focusPolicy() & Qt::TabFocus)));
    if (stop) {
        stops.append(w);
        if (proxy)
            skip.append(proxy);
    }
    QList<QWidget *> children;
    for (QObject *child : w->children())
        if (child->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(child);
            if (!widget->isWindow() && widget->isVisible())
                children.append(widget);
        }
    for (QWidget *child : inRows(children))
        collectInReadingOrder(child, stops, skip);
}

// Each page of the window not inside another, and each overlay (dialog, popup) shown over it.
QList<QWidget *> orderedHomes(QWidget *window) {
    QList<QWidget *> homes;
    for (QStackedWidget *outlet : window->findChildren<QStackedWidget *>()) {
        QWidget *page = outlet->currentWidget();
        if (!page || !page->isVisible() || !FocusKeeper::holdsPages(outlet))
            continue;
        bool nested = false;
        for (const QWidget *up = outlet->parentWidget(); up && !nested; up = up->parentWidget())
            nested = up->parentWidget() && FocusKeeper::holdsPages(up->parentWidget());
        if (!nested)
            homes.append(page);
    }
    if (auto *host = window->findChild<OverlayHost *>(QString(), Qt::FindDirectChildrenOnly))
        for (QObject *child : host->children())
            if (child->isWidgetType() && static_cast<QWidget *>(child)->isVisible())
                homes.append(static_cast<QWidget *>(child));
    return homes;
}

void putInReadingOrder(QWidget *home) {
    const QList<QWidget *> stops = readingOrder(home);
    for (qsizetype i = 1; i < stops.size(); ++i) {
        // Qt links only widgets that take the focus; a stop that hands it to its child is linked by that child.
        QWidget *previous = stops[i - 1]->focusPolicy() == Qt::NoFocus ? innerProxy(stops[i - 1]) : stops[i - 1];
        QWidget *next = stops[i]->focusPolicy() == Qt::NoFocus ? innerProxy(stops[i]) : stops[i];
        if (previous && next)
            QWidget::setTabOrder(previous, next);
    }
}

class ReadingTabOrder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // Once per press, on the widget that has the focus (the press goes on to its parents).
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != QApplication::focusWidget())
            return false;
        for (QWidget *home : orderedHomes(widget->window()))
            putInReadingOrder(home);
        return false;
    }
};

QPointer<ReadingTabOrder> g_readingTabOrder;

} // namespace

QList<QWidget *> readingOrder(QWidget *root) {
    QList<QWidget *> stops;
    QList<const QWidget *> skip;
    if (root && root->isVisible())
        collectInReadingOrder(root, stops, skip);
    return stops;
}

void installReadingTabOrder() {
    if (g_readingTabOrder || !qApp)
        return;
    g_readingTabOrder = new ReadingTabOrder(qApp);
    qApp->installEventFilter(g_readingTabOrder);
}

} // namespace kivo
