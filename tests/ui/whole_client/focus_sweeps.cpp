#include "ui/whole_client/client_crawler.h"

#include "ui/dev_server_window.h"
#include "ui/whole_client/key_walk.h"

#include "controls/tap_area.h"
#include "dialogs/overlay_dialog.h"
#include "frame/menu/menu_item.h"
#include "overlay/overlay_host.h"
#include "routes/app_router.h"
#include "style/focus_ring.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <algorithm>

namespace kivo::test {

namespace {

// Bounds that only end a walk gone wrong: the longest page has a few hundred stops.
constexpr int kSweepTabBound = 1500;
constexpr int kSweepBoundMs = 10000;
// Faults of one kind reported per place: the first few say where; the rest would repeat them.
constexpr int kSweepFaultsPerPlace = 4;
// Controls built alike, this many one after another in the Tab order, are the rows of a list.
constexpr qsizetype kSweepListRows = 4;

// Tab orders kept on purpose where they differ from reading order, each with why. Matched against the class and
// object names of the stop Tab leaves (`from`) and the one it goes to (`to`). None today: the kit orders every page
// and overlay as it is read.
struct SweepOrderException {
    QLatin1String from;
    QLatin1String to;
    QLatin1String why;
};
const QList<SweepOrderException> kSweepOrderExceptions{};

bool sweepOrderExcepted(const QWidget *from, const QWidget *to) {
    const auto names = [](const QWidget *w) {
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName();
    };
    return std::any_of(kSweepOrderExceptions.cbegin(), kSweepOrderExceptions.cend(), [&](const SweepOrderException &e) {
        return names(from).contains(e.from) && names(to).contains(e.to);
    });
}

bool sweepInside(const QWidget *w, const QWidgetList &scopes) {
    if (!w)
        return false;
    return std::any_of(scopes.cbegin(), scopes.cend(),
                       [w](const QWidget *s) { return s && (s == w || s->isAncestorOf(w)); });
}

// A field that takes text: its keys type.
bool sweepTakesText(const QWidget *w) {
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    return w->inherits("QsciScintillaBase");
}

// A code or text editor types Tab itself; the walk steps over it as Ctrl+Tab does.
bool sweepTypesTab(const QWidget *w) {
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly() && !edit->tabChangesFocus();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly() && !plain->tabChangesFocus();
    return w->inherits("QsciScintillaBase");
}

// What the click runs: its keys are checked with the clicks (Enter on each control that acts on a click).
bool sweepActsOnClick(const QWidget *w) {
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const MenuItem *>(w))
        return true;
    if (tapActs(w))
        return true;
    if (qobject_cast<const TapArea *>(w))
        return false;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

QWidget *sweepDeepestProxy(QWidget *w) {
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

// The stop Tab goes to after `from` in the window's chain, as Qt picks it.
QWidget *sweepNextStop(QWidget *from) {
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        QWidget *proxy = sweepDeepestProxy(w);
        if ((proxy->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && proxy != from &&
            !proxy->isAncestorOf(w) && !from->isAncestorOf(proxy))
            return proxy;
    }
    return nullptr;
}

// Whether `a` is read before `b`: compared where their paths part, as the two children of their nearest common
// ancestor that hold them. Side by side (their heights overlap by most of the smaller), the left one first, so a
// column is read whole before the one beside it; else the upper one.
bool sweepReadsBefore(const QWidget *a, const QWidget *b) {
    if (a == b)
        return false;
    if (a->isAncestorOf(b))
        return true;
    if (b->isAncestorOf(a))
        return false;
    QList<const QWidget *> pathA;
    for (const QWidget *w = a; w; w = w->parentWidget())
        pathA << w;
    const QWidget *childB = b;
    for (const QWidget *w = b->parentWidget(); w; w = w->parentWidget()) {
        const qsizetype at = pathA.indexOf(w);
        if (at > 0) {
            const QRect ra = pathA.at(at - 1)->geometry();
            const QRect rb = childB->geometry();
            const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
            if (overlap > std::min(ra.height(), rb.height()) / 2 && ra.left() != rb.left())
                return ra.left() < rb.left();
            if (ra.top() != rb.top())
                return ra.top() < rb.top();
            return ra.left() < rb.left();
        }
        childB = w;
    }
    return false;
}

QString sweepChain(const QWidget *w) {
    QStringList names{w->objectName() + QLatin1Char('/') + w->toolTip()};
    for (const QWidget *up = w; up && !up->isWindow(); up = up->parentWidget())
        names << QString::fromLatin1(up->metaObject()->className());
    return names.join(QLatin1Char('<'));
}

QWidget *sweepPopupBarrier(const QWidgetList &popups) {
    for (QWidget *w : popups)
        if (w->objectName() == QLatin1String("popupBarrier"))
            return w;
    return nullptr;
}

} // namespace

QWidgetList ClientCrawler::actingScope(const CrawlPlace &place, QWidget *widget) const {
    for (OverlayDialog *dialog : OverlayDialog::openDialogs(m_ui.window->overlayHost()))
        if (widget && dialog->isAncestorOf(widget))
            return {dialog};
    return place.scope();
}

QList<QPointer<QWidget>> ClientCrawler::tabWalk(const QString &where, const QWidgetList &scopes) {
    QWidget *window = m_ui.window.get();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        trace(where + QStringLiteral(": the window is not active; Tab may not arrive"));
    // From the focus when it is in the scope (a dialog's first control), else from the scope's first stop.
    QWidget *start = QApplication::focusWidget();
    if (!sweepInside(start, scopes) || !(start->focusPolicy() & Qt::TabFocus)) {
        start = nullptr;
        for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (sweepInside(w, scopes) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
                !w->focusProxy()) {
                start = w;
                break;
            }
        if (!start)
            return {};
        start->setFocus(Qt::TabFocusReason);
    }
    trace(where + QStringLiteral(": Tab round from ") + describe(start));
    // Every stop of the window's round, and whether it lies in the scope.
    QList<QWidget *> round{start};
    QList<bool> inside{true};
    bool closed = false;
    for (int i = 0; i < kSweepTabBound; ++i) {
        QWidget *from = QApplication::focusWidget();
        if (!from) {
            fault(where + QStringLiteral(": Tab from ") + describe(round.constLast()) +
                  QStringLiteral(" left nothing focused"));
            break;
        }
        if (sweepTypesTab(from)) {
            if (QWidget *next = sweepNextStop(from))
                next->setFocus(Qt::TabFocusReason);
        } else {
            QTest::keyClick(from, Qt::Key_Tab);
        }
        QWidget *to = QApplication::focusWidget();
        closed = to == start;
        if (!to || closed || round.contains(to))
            break;
        round << to;
        inside << sweepInside(to, scopes);
    }
    QList<QPointer<QWidget>> stops;
    for (qsizetype i = 0; i < round.size(); ++i)
        if (inside.at(i))
            stops << round.at(i);
    // Once round the window, Tab enters the page once and walks it through.
    if (closed) {
        QStringList entries;
        for (qsizetype i = 0; i < round.size(); ++i) {
            const qsizetype before = (i + round.size() - 1) % round.size();
            if (inside.at(i) && !inside.at(before))
                entries << describe(round.at(before)) + QStringLiteral(" to ") + describe(round.at(i));
        }
        if (entries.size() > 1)
            fault(where + QStringLiteral(": Tab enters the page ") + QString::number(entries.size()) +
                  QStringLiteral(" times in one round of the window: from ") + entries.join(QStringLiteral("; from ")));
    }
    // From the stop read first.
    qsizetype first = 0;
    for (qsizetype i = 1; i < stops.size(); ++i)
        if (stops.at(i) && stops.at(first) && sweepReadsBefore(stops.at(i), stops.at(first)))
            first = i;
    std::rotate(stops.begin(), stops.begin() + first, stops.end());
    return stops;
}

void ClientCrawler::checkReadingOrder(const QString &where, const QList<QPointer<QWidget>> &stops) {
    int reported = 0;
    for (qsizetype i = 0; i + 1 < stops.size() && reported < kSweepFaultsPerPlace; ++i) {
        const QWidget *from = stops.at(i);
        const QWidget *to = stops.at(i + 1);
        if (!from || !to || !sweepReadsBefore(to, from) || sweepOrderExcepted(from, to))
            continue;
        ++reported;
        fault(where + QStringLiteral(": Tab goes from ") + describe(from) + QStringLiteral(" back to ") + describe(to) +
              QStringLiteral(", which is read before it"));
    }
}

void ClientCrawler::checkTabStops(const CrawlPlace &place) {
    if (!ensureShown(place))
        return;
    const QList<QPointer<QWidget>> stops = tabWalk(place.name, place.scope());
    checkReadingOrder(place.name, stops);
    checkArrowRows(place, stops);
    int reported = 0;
    for (const QPointer<QWidget> &stop : stops) {
        if (!stop || !stop->isVisible() || sweepTakesText(stop) || sweepActsOnClick(stop))
            continue;
        const QString kind = place.name + sweepChain(stop);
        if (m_probedStops.contains(kind))
            continue;
        m_probedStops.insert(kind);
        const QString what = describe(stop);
        if (!answersKeys(place, stop) && reported++ < kSweepFaultsPerPlace)
            fault(place.name + QStringLiteral(": ") + what +
                  QStringLiteral(" takes the focus with Tab, and no arrow, Enter or Space changes what is shown"));
        if (!ensureShown(place))
            return;
    }
}

void ClientCrawler::checkArrowRows(const CrawlPlace &place, const QList<QPointer<QWidget>> &stops) {
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        QPointer<QWidget> row = stops.at(i);
        QPointer<QWidget> next = stops.at(i + 1);
        if (!row || !next || sweepTakesText(row) || sweepChain(row) != sweepChain(next))
            continue;
        // A few alike in a row are a bar of buttons; a list has more.
        qsizetype run = 1;
        while (i + run < stops.size() && stops.at(i + run) && sweepChain(stops.at(i + run)) == sweepChain(row))
            ++run;
        if (run < kSweepListRows)
            continue;
        const QString kind = place.name + QStringLiteral("|rows|") + sweepChain(row);
        if (m_probedStops.contains(kind))
            continue;
        m_probedStops.insert(kind);
        if (!ensureShown(place))
            return;
        bool moves = false;
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right}) {
            if (!row || !next)
                break;
            row->setFocus(Qt::TabFocusReason);
            trace(place.name + QStringLiteral(": arrow from the row ") + describe(row));
            QTest::keyClick(row, key);
            ++m_actions;
            if (QApplication::focusWidget() == next) {
                moves = true;
                break;
            }
        }
        if (!moves && row && next)
            fault(place.name + QStringLiteral(": Tab stops at each row of a list (") + describe(row) +
                  QStringLiteral(", then ") + describe(next) +
                  QStringLiteral("), and neither Down nor Right moves from one to the next"));
    }
}

bool ClientCrawler::answersKeys(const CrawlPlace &place, QWidget *stop) {
    QPointer<QWidget> widget(stop);
    QWidget *window = m_ui.window.get();
    // The menu key last: an empty list still offers its menu (a folder's 新建文件夹) by keys.
    for (const Qt::Key key :
         {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Return, Qt::Key_Space, Qt::Key_Menu}) {
        if (!widget || !place.isShown())
            return true;
        widget->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != widget)
            return true; // it cannot take the focus: not a stop after all
        const QImage before = window->grab().toImage();
        const QString location = m_ui.router->currentLocation();
        const qsizetype dialogs = OverlayDialog::openDialogs(m_ui.window->overlayHost()).size();
        const QWidgetList overlaysBefore = overlayChildren();
        trace(place.name + QStringLiteral(": key ") + QString::number(key, 16) + QStringLiteral(" on the stop ") +
              describe(widget));
        QTest::keyClick(widget, key);
        ++m_actions;
        settle();
        const bool changed = !widget || QApplication::focusWidget() != widget || !place.isShown() ||
                             m_ui.router->currentLocation() != location ||
                             OverlayDialog::openDialogs(m_ui.window->overlayHost()).size() != dialogs ||
                             !freshPopups(overlaysBefore).isEmpty() || window->grab().toImage() != before;
        closeDialogs(m_baseline);
        clearPopups(overlaysBefore);
        settle();
        if (changed)
            return true;
    }
    return false;
}

void ClientCrawler::checkFocusKept(const CrawlPlace &place, const QString &action, QWidget *scope, bool byKey) {
    const QWidgetList scopes = scope ? QWidgetList{scope} : place.scope();
    // Gone elsewhere, or something opened over it that holds the keys now: checked where that is.
    if (!place.isShown() || std::none_of(scopes.cbegin(), scopes.cend(), [](QWidget *s) { return s != nullptr; }))
        return;
    for (OverlayDialog *dialog : OverlayDialog::openDialogs(m_ui.window->overlayHost()))
        if (!m_baseline.contains(dialog))
            return;
    if (sweepPopupBarrier(overlayChildren()))
        return;
    // What is wrong with the focus now; empty when it is on screen inside the page, ringed after a key.
    const auto problemNow = [this, &scopes, byKey]() -> QString {
        QWidget *focus = QApplication::focusWidget();
        // A list that drops down is a window of its own, open over the page.
        if (focus && focus->window() != m_ui.window.get() && focus->window()->windowType() == Qt::Popup)
            return {};
        // A system dialog that came and went (a file chooser) leaves the window inactive: the focus it keeps
        // counts.
        if (!focus || focus->window() != m_ui.window.get())
            focus = m_ui.window->focusWidget();
        if (!focus)
            return QStringLiteral("nothing has the focus");
        if (!sweepInside(focus, scopes))
            return QStringLiteral("the focus went out of the page to ") + describe(focus);
        if (!focus->isVisible())
            return QStringLiteral("the focus is on ") + describe(focus) + QStringLiteral(", which is hidden");
        if (!KeyWalk::uncovered(focus))
            return QStringLiteral("the focus is on ") + describe(focus) +
                   QStringLiteral(", which is scrolled out of view or covered");
        if (byKey && !FocusRing::ringOn(focus))
            return QStringLiteral("no ring shows on ") + describe(focus) + QStringLiteral(", which has the focus");
        return {};
    };
    // A page that reloads holds the focus until a control of it shows again.
    QString problem;
    if (!QTest::qWaitFor([&] { return (problem = problemNow()).isEmpty(); }, kSweepBoundMs))
        problem = problemNow();
    if (!problem.isEmpty())
        fault(place.name + QStringLiteral(": after ") + action + QStringLiteral(", ") + problem);
}

void ClientCrawler::checkPopupFocus(const CrawlPlace &place, const QString &openerSignature,
                                    const QWidgetList &overlaysBefore) {
    QPointer<QWidget> barrier = sweepPopupBarrier(freshPopups(overlaysBefore));
    if (!barrier || m_focusedOpeners.contains(openerSignature))
        return;
    m_focusedOpeners.insert(openerSignature);
    QPointer<QWidget> card = barrier->findChild<QWidget *>(QStringLiteral("popupCard"));
    QPointer<QWidget> opener = findBySignature(place, openerSignature);
    if (!card || !opener)
        return;
    const QString where = place.name + QStringLiteral(": the popup of ") + describe(opener);
    const QList<QPointer<OverlayDialog>> under = [this] {
        QList<QPointer<OverlayDialog>> open;
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(m_ui.window->overlayHost()))
            open << dialog;
        return open;
    }();
    const auto focusInCard = [&card] { return card && card->isAncestorOf(QApplication::focusWidget()); };
    if (!QTest::qWaitFor(focusInCard, kSweepBoundMs)) {
        fault(where + QStringLiteral(" opens with the focus on ") + describe(QApplication::focusWidget()) +
              QStringLiteral(", not on an item of it"));
        return;
    }
    int stops = 0;
    for (QWidget *w : card->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            ++stops;
    trace(where + QStringLiteral(": Tab round inside it"));
    for (int i = 0; i <= stops; ++i) {
        QTest::keyClick(QApplication::focusWidget(), i == stops ? Qt::Key_Backtab : Qt::Key_Tab,
                        i == stops ? Qt::ShiftModifier : Qt::NoModifier);
        if (!card)
            return; // Tab closed it
        if (!focusInCard()) {
            fault(where + QStringLiteral(": Tab leaves it for ") + describe(QApplication::focusWidget()) +
                  QStringLiteral(" while it stays open"));
            return;
        }
    }
    trace(where + QStringLiteral(": Escape"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (!QTest::qWaitFor([&barrier] { return !barrier || !barrier->isVisible(); }, kSweepBoundMs)) {
        fault(where + QStringLiteral(": Escape does not close it"));
        return;
    }
    settle();
    for (const QPointer<OverlayDialog> &dialog : under)
        if (!dialog || dialog->isClosing())
            fault(where + QStringLiteral(": Escape closed ") + describe(dialog) + QStringLiteral(" under it as well"));
    const auto backOnOpener = [&opener] {
        QWidget *focus = QApplication::focusWidget();
        return opener && focus &&
               (focus == opener || opener->isAncestorOf(focus) ||
                (focus->isAncestorOf(opener) && focus->inherits("kivo::PopupOverlay")));
    };
    if (opener && opener->isVisible() && !QTest::qWaitFor(backOnOpener, kSweepBoundMs))
        fault(where + QStringLiteral(": after Escape the focus is on ") + describe(QApplication::focusWidget()) +
              QStringLiteral(", not back on what opened it"));
    // Open again, as the click left it, for the checks that follow.
    if (opener && reachable(opener)) {
        clickAt(opener, Qt::LeftButton);
        settle();
    }
}

} // namespace kivo::test
