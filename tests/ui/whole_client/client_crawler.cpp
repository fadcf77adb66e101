#include "ui/whole_client/client_crawler.h"

#include "ui/dev_server_window.h"

#include "controls/app_button.h"
#include "controls/close_button.h"
#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "frame/menu/menu_item.h"
#include "frame/title_bar/window_buttons.h"
#include "overlay/overlay_host.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "popups/popup_overlay.h"
#include "routes/app_router.h"
#include "routes/frame_shell.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/focus_ring.h"
#include "toasts/toast_widget.h"
#include "tooltips/custom_tooltip.h"
#include "views/busy_spinner.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestmouse.h>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace kivo::test {

namespace {

// Enough for every distinct control of a screen; long lists are represented by their first rows.
constexpr int kCrawlMaxActions = 70;
// Rows built alike (the same chain of classes) are clicked this often: a representative, not the list.
constexpr int kCrawlRowsPerKind = 1;
constexpr int kCrawlScrollAreasPerKind = 2;
// Texts alike (messages of one kind) are right-clicked this often.
constexpr int kCrawlTextsPerKind = 2;
const QString kCrawlTextSignature = QStringLiteral("text|");
// Bounds that only end a hung crawl.
constexpr int kCrawlLoadBoundMs = 20000;
constexpr int kCrawlSettleBoundMs = 10000;
constexpr int kCrawlMaxRestores = 40;
const QString kCrawlAfterward = QStringLiteral(" (after the crawl)");
// Controls with a value the wheel is turned over, per scroll area: a sample, one of each kind.
constexpr int kCrawlWheelControlsPerArea = 6;
// Tooltips waited for and checked per place: a sample, the rest are hovered as before.
constexpr int kCrawlTooltipsPerPlace = 8;
constexpr int kCrawlTooltipBoundMs = 1000;
// What the crawl types while an overlay that looks modal shows.
const QString kCrawlModalKeys = QStringLiteral("kv");
// The keyboard's repeats of a key held on a control: a couple of seconds' worth is as many as one.
constexpr int kCrawlKeyRepeats = 3;
// Widgets of a place clicked to see whether they act: one of each kind, up to this many.
constexpr int kCrawlClickProbesPerPlace = 60;
// The text of a widget in the screen's state, cut: enough to tell a change.
constexpr int kCrawlStateTextLength = 120;

// Warnings Qt gives when an object is misused (a mapping through a non-ancestor, a second layout, a
// connection to a missing signal, a painter on a widget outside its paint event, ...).
const QStringList kCrawlMisuseWarnings{
    QStringLiteral("QWidget::"),      QStringLiteral("QObject::"),           QStringLiteral("QLayout"),
    QStringLiteral("QPainter::"),     QStringLiteral("setGeometry: Unable"), QStringLiteral("already has a layout"),
    QStringLiteral("is not a child"), QStringLiteral("QBasicTimer"),
};

// Controls the crawl leaves alone, each because it ends what is being crawled rather than showing a screen.
bool crawlExcluded(const QWidget *widget, const QString &text) {
    // Signing out, quitting and deleting the account end the session the crawl runs in.
    static const QStringList endSession{QStringLiteral("退出登录"), QStringLiteral("退出"), QStringLiteral("注销账号"),
                                        QStringLiteral("立即注销")};
    // Leaving or deleting the server, group or room takes away the screen being crawled.
    static const QStringList leave{QStringLiteral("退出服务器"), QStringLiteral("删除服务器"),
                                   QStringLiteral("退出群组"), QStringLiteral("退出房间")};
    if (endSession.contains(text) || leave.contains(text))
        return true;
    // The caption buttons act on the window, not on its content; close ends the client.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (qobject_cast<const WindowButtons *>(w))
            return true;
    return false;
}

QString crawlText(const QWidget *widget) {
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        return button->text();
    if (const auto *entry = qobject_cast<const ContextMenuEntry *>(widget))
        return entry->text();
    if (const auto *item = qobject_cast<const MenuItem *>(widget))
        return item->label();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts.join(QLatin1Char('/'));
    }
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            return label->text();
    return {};
}

bool crawlClickable(const QWidget *widget) {
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const TapArea *>(widget) ||
        qobject_cast<const MenuItem *>(widget))
        return true;
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

// A field the member types in rather than text to read: its own menu and caret are the platform's.
bool crawlEditable(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w))
            return true;
        if (const auto *edit = qobject_cast<const QTextEdit *>(w); edit && !edit->isReadOnly())
            return true;
        if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w); edit && !edit->isReadOnly())
            return true;
    }
    return false;
}

// A control whose value a wheel turn could change, and that value.
std::optional<QVariant> crawlWheelValue(const QWidget *widget) {
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return QVariant(combo->currentIndex());
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return QVariant(spin->text());
    if (const auto *slider = qobject_cast<const QAbstractSlider *>(widget);
        slider && !qobject_cast<const QScrollBar *>(widget))
        return QVariant(slider->value());
    if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
        return QVariant(tabs->currentIndex());
    return std::nullopt;
}

// The text of every field among the widgets, by the field.
QHash<const QWidget *, QString> crawlFieldTexts(const QWidgetList &widgets, const QWidget *besides) {
    QHash<const QWidget *, QString> texts;
    for (const QWidget *w : widgets) {
        if (!w || (besides && (besides == w || besides->isAncestorOf(w))))
            continue;
        if (const auto *line = qobject_cast<const QLineEdit *>(w))
            texts.insert(w, line->text());
        else if (const auto *edit = qobject_cast<const QTextEdit *>(w); edit && !edit->isReadOnly())
            texts.insert(w, edit->toPlainText());
        else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w); plain && !plain->isReadOnly())
            texts.insert(w, plain->toPlainText());
    }
    return texts;
}

// What the member would see as a tab bar, a button or a list.
bool crawlShowsArea(const QWidget *widget) {
    return qobject_cast<const QTabBar *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const TapArea *>(widget) || qobject_cast<const QAbstractItemView *>(widget);
}

// The classes from the widget up to its scope, with the widget's own name and tip: rows of one list share
// it, distinct controls of a bar do not.
QString crawlChain(const QWidget *widget, const QWidget *scope) {
    QStringList names{widget->objectName() + QLatin1Char('/') + widget->toolTip()};
    for (const QWidget *w = widget; w && w != scope; w = w->parentWidget())
        names << QString::fromLatin1(w->metaObject()->className());
    return names.join(QLatin1Char('<'));
}

QWidgetList crawlDescendants(const QWidgetList &scopes) {
    QWidgetList all;
    for (QWidget *scope : scopes) {
        if (!scope)
            continue;
        all << scope;
        all << scope->findChildren<QWidget *>();
    }
    return all;
}

// A control with keys of its own (a field, a list, a slider, a button): what it does on a click it does on its
// keys, which the toolkit gives it.
bool crawlOwnKeys(const QWidget *widget) {
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractSlider *>(widget) ||
        qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget) ||
        qobject_cast<const QTabBar *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
        qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
        qobject_cast<const QAbstractItemView *>(widget))
        return true;
    // A label's links take Tab one by one and open on Enter.
    if (const auto *label = qobject_cast<const QLabel *>(widget);
        label && label->textInteractionFlags().testFlag(Qt::LinksAccessibleByKeyboard))
        return true;
    // A view of its own making (the file view, the code editor, the terminal) takes the keys as a stop.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget);
    return area && !qobject_cast<const QScrollArea *>(widget) && (area->focusPolicy() & Qt::TabFocus);
}

// What a click reaching `widget` is for: the widget itself or its nearest ancestor below the scope that is a
// control (a label inside a button is the button's). Null when none is.
const QWidget *crawlControlAround(const QWidget *widget, const QWidget *scope) {
    // The kit's clickable brings its keys, its own or those of the control it wraps.
    for (const QWidget *w = widget; w && w != scope->parentWidget(); w = w->parentWidget())
        if (crawlClickable(w) || crawlOwnKeys(w) || tapActs(w))
            return w;
    return nullptr;
}

// The widget's own text, check and value, as the member reads them.
QString crawlStateOf(const QWidget *w) {
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
    else if (const auto *line = qobject_cast<const QLineEdit *>(w))
        text = line->text();
    else if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        text = edit->toPlainText().left(kCrawlStateTextLength);
    else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        text = plain->toPlainText().left(kCrawlStateTextLength);
    else if (const auto *stack = qobject_cast<const QStackedWidget *>(w))
        text = QString::number(stack->currentIndex());
    else if (const auto *app = qobject_cast<const AppButton *>(w))
        text = app->options().text + (app->isActive() ? QString() : QStringLiteral(" (inert)"));
    else if (const auto *textButton = qobject_cast<const TextButton *>(w))
        text = textButton->text();
    else if (const auto *entry = qobject_cast<const ContextMenuEntry *>(w))
        text = entry->text();
    else if (const auto *item = qobject_cast<const MenuItem *>(w))
        text = item->label();
    else if (std::optional<QVariant> value = crawlWheelValue(w))
        text = value->toString();
    return text.left(kCrawlStateTextLength);
}

void crawlPrint(const QString &line) {
    // The time since the first line shows where a slow crawl spends it.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    std::fprintf(stderr, "crawl: %6.1f %s\n", double(clock.elapsed()) / 1000.0, line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

ClientCrawler::ClientCrawler(DevServerWindow &ui)
    : m_ui(ui), m_failedLoads(std::make_unique<FailedLoadSweep>(ui, *this)) {
    // Links would start the desktop's browser: the crawl notes them instead.
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "openUrl");
    qApp->installEventFilter(this);
}

ClientCrawler::~ClientCrawler() {
    qApp->removeEventFilter(this);
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void ClientCrawler::openUrl(const QUrl &url) { trace(QStringLiteral("link not followed: ") + url.toString()); }

bool ClientCrawler::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Show && qobject_cast<ToastWidget *>(watched))
        ++m_toastsShown;
    // A button event goes on to the parents of what did not take it: the last one it reaches took it.
    if (m_probing && watched->isWidgetType()) {
        const QEvent::Type type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (press)
            m_pressTaker = static_cast<QWidget *>(watched);
        else if (type == QEvent::MouseButtonRelease)
            m_releaseTaker = static_cast<QWidget *>(watched);
        if (m_probingStepwise && (press || type == QEvent::MouseButtonRelease))
            m_probeSteps.append({static_cast<QWidget *>(watched), screenState()});
    }
    // A key press goes on to the parents of what did not take it.
    if (event->type() == QEvent::KeyPress && m_keyStop && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w != m_keyStop && w != m_keyControl && w->isAncestorOf(m_keyStop) &&
            !(m_keyControl && m_keyControl->isAncestorOf(w)))
            m_keyIgnored = true;
    }
    // A system dialog (choosing a file) runs its own loop: it is cancelled as soon as it shows. So is a
    // platform menu (a text's standard one), which would hold the crawl in its loop.
    if (event->type() == QEvent::Show) {
        if (auto *menu = qobject_cast<QMenu *>(watched); menu && menu->isWindow()) {
            trace(QStringLiteral("closed ") + describe(menu));
            QTimer::singleShot(0, menu, &QMenu::close);
        }
        if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow() && dialog->isModal()) {
            trace(QStringLiteral("cancelled ") + describe(dialog));
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
    }
    return false;
}

QString ClientCrawler::describe(const QWidget *widget) {
    if (!widget)
        return QStringLiteral("(gone)");
    QString d = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        d += QLatin1Char('#') + widget->objectName();
    const QString text = crawlText(widget).simplified();
    if (!text.isEmpty())
        d += QStringLiteral(" \"") + (text.size() > 40 ? text.left(40) + QStringLiteral("…") : text) + QLatin1Char('"');
    else if (!widget->toolTip().isEmpty())
        d += QStringLiteral(" tip \"") + widget->toolTip().left(40) + QLatin1Char('"');
    // The nearest named or specific ancestors place it on the screen.
    QStringList around;
    for (const QWidget *w = widget->parentWidget(); w && around.size() < 2; w = w->parentWidget()) {
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            around << cls + QLatin1Char('#') + w->objectName();
        else if (cls != QLatin1String("QWidget") && cls != QLatin1String("QStackedWidget"))
            around << cls;
    }
    if (!around.isEmpty())
        d += QStringLiteral(" in ") + around.join(QStringLiteral(" < "));
    return d;
}

CrawlPlace ClientCrawler::route(const QString &location, const QVariant &extra, std::function<QWidgetList()> scope,
                                std::function<bool()> ready) {
    CrawlPlace place;
    place.ready = std::move(ready);
    place.name = location;
    AppRouter *router = m_ui.router.get();
    place.scope = scope ? std::move(scope) : [router] { return QWidgetList{router->currentPage()}; };
    const OverlayHost *host = m_ui.window->overlayHost();
    place.isShown = [router, host, location] {
        // A page built for a navigation shows on the next pass of the event loop.
        return router->currentLocation() == location && router->currentPage() && router->currentPage()->isVisible() &&
               OverlayDialog::openDialogs(host).isEmpty();
    };
    place.open = [this, router, location, extra] {
        closeDialogs();
        closePopups();
        router->go(location, extra);
    };
    return place;
}

QWidgetList ClientCrawler::routeArea() const {
    auto *frame = m_ui.window->findChild<FrameShell *>();
    if (!frame)
        return {};
    return {frame->outlet()->currentWidget()};
}

bool ClientCrawler::visit(const CrawlPlace &place) {
    trace(place.name + QStringLiteral(": open"));
    m_restores = 0;
    m_tooltipsChecked = 0;
    m_baseline.clear();
    place.open();
    if (!QTest::qWaitFor(place.isShown, kCrawlLoadBoundMs)) {
        fault(place.name + QStringLiteral(": did not show"));
        return false;
    }
    if (place.ready && !QTest::qWaitFor(place.ready, kCrawlLoadBoundMs)) {
        fault(place.name + QStringLiteral(": did not finish loading"));
        return false;
    }
    if (!settle())
        trace(place.name + QStringLiteral(": still loading; crawled as it is"));
    m_baseline = OverlayDialog::openDialogs(m_ui.window->overlayHost());
    checkWarnings(place.name + QStringLiteral(": opening"));
    return true;
}

bool ClientCrawler::settle() {
    const OverlayHost *host = m_ui.window->overlayHost();
    QWidget *window = m_ui.window.get();
    // What still moves or loads; empty once the screen is quiet.
    const auto busy = [host, window]() -> QString {
        // Dialogs have finished fading in or out.
        for (const OverlayDialog *dialog : host->findChildren<OverlayDialog *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (dialog->isClosing() && !dialog->isHidden())
                return describe(dialog) + QStringLiteral(" closing");
            for (const QVariantAnimation *a :
                 dialog->findChildren<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly))
                if (a->state() == QAbstractAnimation::Running)
                    return describe(dialog) + QStringLiteral(" animating");
        }
        // The host's input region follows its overlays one pass later: until then a closed dialog still
        // takes the presses meant for the window.
        QRegion shown;
        for (const QWidget *w : host->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(host))
                shown += w->geometry();
        if (shown.isEmpty() ? host->isVisible() : (!host->isVisible() || host->mask() != shown))
            return QStringLiteral("the overlay host's input region");
        // A dialog on its way: the window's named timer that opens it has not run yet.
        for (const QTimer *t : window->findChildren<QTimer *>(QStringLiteral("deferredOverlay")))
            if (t->isActive())
                return QStringLiteral("a dialog on its way");
        // Nothing on screen is still loading. A list's trailing spinner scrolled out of view is its next page,
        // loaded when the member scrolls there, not something the screen waits for.
        for (const QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->visibleRegion().isEmpty())
                continue;
            if (qobject_cast<const BusySpinner *>(w) ||
                QLatin1String(w->metaObject()->className()).contains(QLatin1String("Skeleton")))
                return describe(w);
            // A button that turns while its request runs ("设置中...").
            if (const auto *button = qobject_cast<const AppButton *>(w); button && button->options().isLoading)
                return describe(w) + QStringLiteral(" busy");
        }
        return {};
    };
    QCoreApplication::processEvents();
    if (QTest::qWaitFor([&busy] { return busy().isEmpty(); }, kCrawlSettleBoundMs))
        return true;
    trace(QStringLiteral("not settled: ") + busy());
    return false;
}

void ClientCrawler::closeDialogs(const QList<OverlayDialog *> &keep) {
    for (OverlayDialog *dialog : OverlayDialog::openDialogs(m_ui.window->overlayHost()))
        if (!keep.contains(dialog))
            closeDialog(dialog);
}

void ClientCrawler::closePopups() {
    for (PopupOverlay *popup : m_ui.window->findChildren<PopupOverlay *>())
        if (popup->card())
            popup->controller()->hideOverlay();
    const auto barrierShown = [this] {
        for (QWidget *barrier : m_ui.window->findChildren<QWidget *>(QStringLiteral("popupBarrier")))
            if (barrier->isVisible())
                return true;
        return false;
    };
    if (!QTest::qWaitFor([&] { return !barrierShown(); }, kCrawlSettleBoundMs))
        fault(QStringLiteral("a popup's barrier stayed after the popup was closed"));
}

void ClientCrawler::closeDialog(OverlayDialog *dialog) {
    QPointer<OverlayDialog> guard(dialog);
    const auto closed = [&guard] { return !guard || guard->isClosing() || guard->isFinished(); };
    trace(QStringLiteral("close ") + describe(dialog));
    // As the member would: Escape first, then the dialog's own close or cancel button.
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus && dialog->isAncestorOf(focus) ? focus : dialog;
    QTest::keyClick(target, Qt::Key_Escape);
    if (closed())
        return;
    for (QWidget *w : guard->panel()->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        const QString text = crawlText(w);
        const bool closer = qobject_cast<CloseButton *>(w) ||
                            w->objectName().contains(QLatin1String("close"), Qt::CaseInsensitive) ||
                            ((qobject_cast<QAbstractButton *>(w) || qobject_cast<TapArea *>(w)) &&
                             (text == QStringLiteral("取消") || text == QStringLiteral("关闭")));
        if (closer && reachable(w)) {
            clickAt(w, Qt::LeftButton);
            break;
        }
    }
    if (closed())
        return;
    trace(QStringLiteral("neither Escape nor a close button closed ") + describe(guard));
    guard->close();
}

QWidgetList ClientCrawler::overlayChildren() const {
    QWidgetList shown;
    for (QWidget *w : m_ui.window->overlayHost()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !qobject_cast<OverlayDialog *>(w))
            shown << w;
    return shown;
}

void ClientCrawler::clearPopups(const QWidgetList &overlaysBefore) {
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    const auto fresh = [&] {
        for (QWidget *w : overlayChildren())
            if (!overlaysBefore.contains(w) && !qobject_cast<ToastWidget *>(w))
                return true;
        return false;
    };
    if (!fresh())
        return;
    // A hover card goes when the pointer leaves; a card over a barrier goes with a click beside it.
    auto *drag = m_ui.window->findChild<QWidget *>(QStringLiteral("titleBarDragArea"));
    if (!drag || !drag->isVisible())
        return;
    QTest::mouseMove(drag, QPoint(8, drag->height() / 2));
    if (fresh())
        clickAt(drag, Qt::LeftButton);
    settle();
}

QList<ClientCrawler::Candidate> ClientCrawler::candidates(const QWidgetList &scopes) const {
    QList<Candidate> found;
    for (QWidget *scope : scopes) {
        if (!scope || !scope->isVisible())
            continue;
        for (QWidget *w : crawlDescendants({scope})) {
            if (!w->isVisible() || !w->isEnabled() || w->size().isEmpty())
                continue;
            // A control by its kind, or a widget a click was seen to act on, whatever its pointer.
            const QString chain = crawlChain(w, scope);
            if (!crawlClickable(w) && !m_clickTakers.contains(chain))
                continue;
            const QString text = crawlText(w);
            if (crawlExcluded(w, text))
                continue;
            Candidate c;
            c.widget = w;
            c.chain = chain;
            c.signature = c.chain + QLatin1Char('|') + w->objectName() + QLatin1Char('|') + text + QLatin1Char('|') +
                          w->toolTip();
            found << c;
        }
    }
    return found;
}

QList<ClientCrawler::Candidate> ClientCrawler::texts(const QWidgetList &scopes) const {
    QList<Candidate> found;
    QHash<QString, int> ordinals;
    for (QWidget *scope : scopes) {
        if (!scope || !scope->isVisible())
            continue;
        for (QWidget *w : crawlDescendants({scope})) {
            if (!w->isVisible() || w->size().isEmpty() || w->cursor().shape() != Qt::IBeamCursor || crawlEditable(w))
                continue;
            // The view a text opens over itself is the same text.
            if (std::any_of(found.cbegin(), found.cend(),
                            [w](const Candidate &c) { return c.widget->isAncestorOf(w); }))
                continue;
            Candidate c;
            c.widget = w;
            c.chain = crawlChain(w, scope);
            c.signature = kCrawlTextSignature + c.chain + QLatin1Char('|') + QString::number(ordinals[c.chain]++);
            found << c;
        }
    }
    return found;
}

QWidget *ClientCrawler::findBySignature(const CrawlPlace &place, const QString &signature) const {
    if (signature.startsWith(kCrawlTextSignature)) {
        for (const Candidate &c : texts(place.scope()))
            if (c.signature == signature)
                return c.widget;
        return nullptr;
    }
    for (const Candidate &c : candidates(place.scope()))
        if (c.signature == signature)
            return c.widget;
    return nullptr;
}

bool ClientCrawler::reachable(QWidget *widget) const {
    QWidget *top = topAt(widget);
    if (!top)
        return false;
    if (top == widget || widget->isAncestorOf(top))
        return true;
    // A control drawn transparent for the mouse hands the press to the ancestor it lies in, as the member
    // clicking it would.
    if (!top->isAncestorOf(widget))
        return false;
    for (const QWidget *w = widget; w != top; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents))
            return true;
    return false;
}

QWidget *ClientCrawler::topAt(QWidget *widget) const {
    if (!widget || !widget->isVisible())
        return nullptr;
    // What a press at its centre would reach: another window above it, an overlay's input region and children
    // transparent for the mouse all count as they do for a real press.
    const QPoint centre = widget->rect().center();
    QWidget *top = QApplication::widgetAt(widget->mapToGlobal(centre));
    if (!top) {
        QWidget *window = widget->window();
        top = window->childAt(widget->mapTo(window, centre));
    }
    return top;
}

bool ClientCrawler::bringIntoView(QWidget *widget) const {
    // The member scrolls a row to the middle of the view before clicking it: bars laid over the edges of a
    // page (unsaved changes) cover its ends.
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            const QSize room = (area->viewport()->size() - widget->size()) / 2;
            area->ensureWidgetVisible(widget, std::max(0, room.width()), std::max(0, room.height()));
            QCoreApplication::processEvents();
            return true;
        }
    return false;
}

void ClientCrawler::clickAt(QWidget *widget, Qt::MouseButton button) {
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, widget->rect().center());
    // Through the window, so the press reaches whatever lies on top there, as a real one does.
    QTest::mouseClick(window->windowHandle(), button, {}, at);
    ++m_actions;
}

bool ClientCrawler::ensureShown(const CrawlPlace &place) {
    if (place.isShown())
        return true;
    if (++m_restores > kCrawlMaxRestores) {
        fault(place.name + QStringLiteral(": could not be brought back after an action"));
        return false;
    }
    closeDialogs(m_baseline);
    if (place.isShown())
        return true;
    trace(place.name + QStringLiteral(": back"));
    place.open();
    if (!QTest::qWaitFor(place.isShown, kCrawlLoadBoundMs) ||
        (place.ready && !QTest::qWaitFor(place.ready, kCrawlLoadBoundMs))) {
        fault(place.name + QStringLiteral(": did not show again"));
        return false;
    }
    settle();
    m_baseline = OverlayDialog::openDialogs(m_ui.window->overlayHost());
    return true;
}

void ClientCrawler::act(const CrawlPlace &place, const QString &signature, Qt::MouseButton button) {
    if (!ensureShown(place))
        return;
    QPointer<QWidget> widget = findBySignature(place, signature);
    if (!widget)
        return;
    if (!reachable(widget) && !(bringIntoView(widget) && reachable(widget))) {
        trace(place.name + QStringLiteral(": out of the pointer's reach: ") + describe(widget) +
              QStringLiteral(" (the pointer meets ") + describe(topAt(widget)) + QLatin1Char(')'));
        return;
    }
    const QString what = describe(widget);
    const bool left = button == Qt::LeftButton;
    // The pointer rests on a text before the member right-clicks it.
    const bool hover = left || signature.startsWith(kCrawlTextSignature);
    const QString action = (left ? QStringLiteral("hover and click ") : QStringLiteral("right-click ")) + what;
    trace(place.name + QStringLiteral(": ") + action);
    const QWidgetList overlaysBefore = overlayChildren();
    if (hover) {
        QTest::mouseMove(widget, widget->rect().center());
        checkWarnings(place.name + QStringLiteral(": hover ") + what);
        if (left && widget)
            checkTooltip(place.name + QStringLiteral(": hover ") + what, widget);
        if (!widget || !reachable(widget))
            return;
    }
    QPointer<QWidget> focusBefore = QApplication::focusWidget();
    const QWidgetList acting = actingScope(place, widget);
    QPointer<QWidget> scope = acting.size() == 1 ? acting.first() : nullptr;
    const bool focusInside =
        std::any_of(
            acting.cbegin(), acting.cend(),
            [&](QWidget *s) { return s && focusBefore && (s == focusBefore || s->isAncestorOf(focusBefore)); }) ||
        (widget->focusPolicy() & Qt::ClickFocus);
    clickAt(widget, button);
    settle();
    checkWarnings(place.name + QStringLiteral(": ") + action);
    if (left && focusInside && !signature.startsWith(kCrawlTextSignature))
        checkFocusKept(place, action, scope, false);
    if (left && !signature.startsWith(kCrawlTextSignature))
        checkPopupFocus(place, signature, overlaysBefore);

    if (left && !signature.startsWith(kCrawlTextSignature) && !m_keyedOpeners.contains(signature) &&
        !freshPopups(overlaysBefore).isEmpty()) {
        m_keyedOpeners.insert(signature);
        checkPopupKeys(place, signature, overlaysBefore);
        if (!ensureShown(place))
            return;
    }

    const OverlayHost *host = m_ui.window->overlayHost();
    for (const QPointer<OverlayDialog> dialog : OverlayDialog::openDialogs(host)) {
        if (!dialog || m_baseline.contains(dialog))
            continue;
        if (auto *menu = qobject_cast<CustomContextMenu *>(dialog)) {
            crawlMenu(place, signature, button, menu);
            break;
        }
        noteOpener({signature, button, {}, describe(dialog)});
        checkOpened(place.name + QStringLiteral(": ") + action + QStringLiteral(" opened ") + describe(dialog), dialog,
                    place.scope(), focusBefore);
    }
    closeDialogs(m_baseline);
    clearPopups(overlaysBefore);
    settle();
    checkWarnings(place.name + QStringLiteral(": closing what ") + action + QStringLiteral(" opened"));
}

QWidgetList ClientCrawler::freshPopups(const QWidgetList &overlaysBefore) const {
    QWidgetList fresh;
    for (QWidget *w : overlayChildren())
        if (!overlaysBefore.contains(w) && !qobject_cast<ToastWidget *>(w))
            fresh << w;
    return fresh;
}

void ClientCrawler::checkPopupKeys(const CrawlPlace &place, const QString &openerSignature,
                                   const QWidgetList &overlaysBefore) {
    // The popup is a place of its own: a key on one of its controls may close it, and the opener's click brings
    // it back for the next.
    CrawlPlace popup;
    popup.name = place.name + QStringLiteral(": popup of ") + openerSignature.section(QLatin1Char('|'), 0, 0);
    popup.scope = [this, overlaysBefore] { return freshPopups(overlaysBefore); };
    popup.isShown = [this, overlaysBefore] { return !freshPopups(overlaysBefore).isEmpty(); };
    popup.open = [this, place, openerSignature, overlaysBefore] {
        if (!ensureShown(place))
            return;
        clearPopups(overlaysBefore);
        QWidget *opener = findBySignature(place, openerSignature);
        if (opener && reachable(opener)) {
            clickAt(opener, Qt::LeftButton);
            settle();
        }
    };
    // The place is brought back by the caller; the popup only as long as a control of it is left. Its returns
    // are its own: the place's budget is for the place.
    const int restores = m_restores;
    pressKeysOfEachKind(popup);
    m_restores = restores;
}

void ClientCrawler::crawlMenu(const CrawlPlace &place, const QString &openerSignature, Qt::MouseButton button,
                              OverlayDialog *menu) {
    QStringList entries;
    for (const Candidate &c : candidates({menu->panel()}))
        entries << c.signature;
    checkSizes(place.name + QStringLiteral(": menu of ") + openerSignature.section(QLatin1Char('|'), 0, 0),
               {menu->panel()});
    closeDialogs(m_baseline);
    settle();
    for (const QString &entry : entries) {
        if (!ensureShown(place))
            return;
        QWidget *opener = findBySignature(place, openerSignature);
        if (!opener || !reachable(opener))
            return;
        const QWidgetList overlaysBefore = overlayChildren();
        clickAt(opener, button);
        settle();
        CustomContextMenu *open = nullptr;
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(m_ui.window->overlayHost()))
            if (auto *m = qobject_cast<CustomContextMenu *>(dialog); m && !m_baseline.contains(dialog))
                open = m;
        if (!open)
            return;
        QWidget *target = nullptr;
        for (const Candidate &c : candidates({open->panel()}))
            if (c.signature == entry)
                target = c.widget;
        if (target && reachable(target)) {
            const QString action =
                QStringLiteral("menu entry ") + describe(target) + QStringLiteral(" of ") + describe(opener);
            trace(place.name + QStringLiteral(": ") + action);
            QTest::mouseMove(target, target->rect().center());
            QPointer<QWidget> focusBefore = QApplication::focusWidget();
            clickAt(target, Qt::LeftButton);
            settle();
            checkWarnings(place.name + QStringLiteral(": ") + action);
            for (const QPointer<OverlayDialog> dialog : OverlayDialog::openDialogs(m_ui.window->overlayHost()))
                if (dialog && !m_baseline.contains(dialog) && !qobject_cast<CustomContextMenu *>(dialog)) {
                    noteOpener({openerSignature, button, entry, describe(dialog)});
                    checkOpened(place.name + QStringLiteral(": ") + action + QStringLiteral(" opened ") +
                                    describe(dialog),
                                dialog, place.scope(), focusBefore);
                }
        }
        closeDialogs(m_baseline);
        clearPopups(overlaysBefore);
        settle();
    }
}

void ClientCrawler::wheel(const CrawlPlace &place, QAbstractScrollArea *area) {
    QPointer<QWidget> viewport = area->viewport();
    if (!viewport->isVisible() || viewport->size().isEmpty())
        return;
    // The pointer rests on the middle of the content, then on the first text in view (a message the member
    // reads while scrolling), each reached by moving there so it enters what lies under it.
    QList<QPoint> spots{viewport->rect().center()};
    for (QWidget *w : viewport->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->size().isEmpty() || w->cursor().shape() != Qt::IBeamCursor)
            continue;
        const QPoint at = w->mapTo(viewport.get(), w->rect().center());
        if (viewport->rect().contains(at) && topAt(w) == w) {
            spots << at;
            break;
        }
    }
    for (const QPoint &spot : spots)
        wheelAt(place, area, spot);
    settle();
    if (area)
        wheelOverControls(place, area);
}

void ClientCrawler::wheelOverControls(const CrawlPlace &place, QAbstractScrollArea *area) {
    QPointer<QWidget> viewport = area->viewport();
    QList<QPointer<QWidget>> chosen;
    QSet<QString> kinds;
    for (QWidget *w : viewport->findChildren<QWidget *>()) {
        if (chosen.size() >= kCrawlWheelControlsPerArea)
            break;
        // A control with the keyboard focus takes the wheel by design.
        if (!w->isVisible() || !w->isEnabled() || w->size().isEmpty() || w->hasFocus() || !crawlWheelValue(w))
            continue;
        const QString kind = crawlChain(w, viewport);
        if (!kinds.contains(kind)) {
            kinds.insert(kind);
            chosen << w;
        }
    }
    for (const QPointer<QWidget> &control : chosen) {
        if (!control || !viewport || !control->isVisible() || !ensureShown(place))
            continue;
        // Scrolled into the middle of the view first, as the member reading down the page would meet it.
        if (auto *scrolled = qobject_cast<QScrollArea *>(area)) {
            const QSize room = (scrolled->viewport()->size() - control->size()) / 2;
            scrolled->ensureWidgetVisible(control, std::max(0, room.width()), std::max(0, room.height()));
            QCoreApplication::processEvents();
        }
        if (!control || !reachable(control))
            continue;
        const QString what = describe(control);
        trace(place.name + QStringLiteral(": wheel over ") + what);
        QTest::mouseMove(control, control->rect().center());
        const QVariant before = *crawlWheelValue(control);
        // Both ways, so a control at either end of its range is still turned.
        for (const int notch : {-120, 120}) {
            if (!control || !control->isVisible())
                break;
            QWidget *window = control->window();
            const QPoint at = control->mapTo(window, control->rect().center());
            QWidget *target = window->childAt(at);
            if (!target || !(target == control || control->isAncestorOf(target)))
                break;
            const QPointF local = target->mapFrom(window, at);
            QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, notch), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&event);
            QApplication::instance()->notify(target, &event);
            QCoreApplication::processEvents();
            ++m_actions;
            if (control && *crawlWheelValue(control) != before) {
                fault(place.name + QStringLiteral(": the wheel changed the value of ") + what +
                      QStringLiteral(" from ") + before.toString() + QStringLiteral(" to ") +
                      crawlWheelValue(control)->toString());
                break;
            }
        }
        checkWarnings(place.name + QStringLiteral(": wheel over ") + what);
    }
    settle();
}

void ClientCrawler::checkTooltip(const QString &where, QWidget *widget) {
    auto *tooltip = widget->findChild<CustomTooltip *>(QString(), Qt::FindDirectChildrenOnly);
    if (!tooltip || tooltip->message().isEmpty() || m_tooltipsChecked >= kCrawlTooltipsPerPlace)
        return;
    ++m_tooltipsChecked;
    QPointer<CustomTooltip> guard(tooltip);
    if (!QTest::qWaitFor([&guard] { return !guard || (guard->bubble() && guard->bubble()->isVisible()); },
                         kCrawlTooltipBoundMs) ||
        !guard || !widget->isVisible()) {
        trace(where + QStringLiteral(": no tooltip showed"));
        return;
    }
    QWidget *bubble = guard->bubble();
    const QRect bubbleRect(bubble->mapToGlobal(QPoint(0, 0)), bubble->size());
    const QRect anchorRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    if (bubbleRect.intersects(anchorRect))
        fault(where + QStringLiteral(": its tooltip \"") + guard->message() + QStringLiteral("\" covers it"));
    if (!reachable(widget))
        fault(where + QStringLiteral(": with its tooltip shown, a press meets ") + describe(topAt(widget)));
}

void ClientCrawler::checkQuestionFocus(const QString &where, OverlayDialog *dialog) {
    auto *question = qobject_cast<ConfirmDialog *>(dialog);
    if (!question || question->opensOnConfirm())
        return;
    QPointer<ConfirmDialog> shown(question);
    // The window's focus, also while another window is active.
    const auto focus = [&shown] {
        return QApplication::focusWidget() ? QApplication::focusWidget() : shown->window()->focusWidget();
    };
    const auto onCancel = [&] { return !shown || focus() == shown->cancelButton(); };
    if (!QTest::qWaitFor(onCancel, kCrawlSettleBoundMs) && shown)
        fault(where + QStringLiteral(": the question \"") + shown->contentLabel()->text() +
              QStringLiteral("\" opens with the keyboard on ") + describe(focus()) +
              QStringLiteral(", not on \"取消\""));
}

void ClientCrawler::checkOpened(const QString &where, OverlayDialog *dialog, const QWidgetList &behind,
                                QWidget *focusBefore) {
    checkSizes(where, {dialog->panel()});
    checkQuestionFocus(where, dialog);
    checkReadingOrder(where, tabWalk(where, {dialog->panel()}));
    checkModalKeys(where, dialog, behind, dialog->isBarrierDismissible(), focusBefore);
}

void ClientCrawler::checkModalKeys(const QString &where, QWidget *overlay, const QWidgetList &behind, bool escapeCloses,
                                   QWidget *focusBefore) {
    QPointer<QWidget> shown(overlay);
    QPointer<QWidget> before(focusBefore);
    const auto inside = [&shown](const QWidget *w) { return shown && w && (w == shown || shown->isAncestorOf(w)); };
    const auto closed = [&shown] {
        auto *dialog = qobject_cast<OverlayDialog *>(shown.data());
        return !shown || !shown->isVisible() || (dialog && (dialog->isClosing() || dialog->isFinished()));
    };
    // Another overlay that came over it meanwhile (a failure reported late) holds the keys in its stead.
    const auto overtaken = [this, &shown] {
        QWidget *top = m_ui.window->overlayHost()->topModal();
        if (!shown || !top || top == shown || shown->isAncestorOf(top))
            return false;
        trace(QStringLiteral("another overlay came over it: ") + describe(top));
        return true;
    };
    const QHash<const QWidget *, QString> texts = crawlFieldTexts(crawlDescendants(behind), overlay);
    const auto fieldsKept = [&](const QString &when) {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QWidgetList all = crawlDescendants(behind);
            if (!all.contains(const_cast<QWidget *>(it.key())))
                continue; // gone with its page
            const QString now = crawlFieldTexts({const_cast<QWidget *>(it.key())}, nullptr).value(it.key());
            if (now != it.value()) {
                fault(where + QStringLiteral(": ") + when + QStringLiteral(" changed the field behind it, ") +
                      describe(it.key()) + QStringLiteral(", to \"") + now + QLatin1Char('"'));
                return;
            }
        }
    };
    if (closed())
        return;
    trace(where + QStringLiteral(": keys while it shows"));
    // Without an active window keys reach nothing; a focus left behind or lost is the fault.
    const auto held = [&] {
        QWidget *focus = QApplication::focusWidget();
        return closed() || inside(focus) || (!focus && !shown->window()->isActiveWindow());
    };
    if (!QTest::qWaitFor(held, kCrawlSettleBoundMs) && !overtaken()) {
        fault(where + QStringLiteral(": the keyboard stays behind it, with ") + describe(QApplication::focusWidget()));
    }
    if (closed())
        return;
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClicks(focus ? focus : shown->window(), kCrawlModalKeys);
    QCoreApplication::processEvents();
    fieldsKept(QStringLiteral("typing"));
    if (!held() && !overtaken())
        fault(where + QStringLiteral(": after typing, the keyboard is with ") + describe(QApplication::focusWidget()));
    if (closed())
        return;

    focus = QApplication::focusWidget();
    QTest::keyClick(inside(focus) ? focus : shown.data(), Qt::Key_Escape);
    if (!escapeCloses)
        return;
    // What the typing opened above it (a field's hint) takes the first Escape: the second closes the overlay.
    if (!QTest::qWaitFor(closed, kCrawlTooltipBoundMs)) {
        focus = QApplication::focusWidget();
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        else
            QTest::keyClick(inside(focus) ? focus : shown.data(), Qt::Key_Escape);
    }
    if (!QTest::qWaitFor(closed, kCrawlSettleBoundMs)) {
        if (overtaken())
            return;
        fault(where + QStringLiteral(": Escape did not close it"));
        return;
    }
    fieldsKept(QStringLiteral("Escape"));
    // The focus goes back where it was, once the overlay has gone.
    if (before && before->isVisible() &&
        !QTest::qWaitFor([&] { return QApplication::focusWidget() && !inside(QApplication::focusWidget()); },
                         kCrawlSettleBoundMs))
        fault(where + QStringLiteral(": after Escape the keyboard is with ") + describe(QApplication::focusWidget()) +
              QStringLiteral(", not back with ") + describe(before));
}

void ClientCrawler::checkLeavingAsks(const QString &where, OverlayDialog *overlay, QLineEdit *field,
                                     QWidget *otherEntry, QWidget *closeButton) {
    QPointer<OverlayDialog> shown(overlay);
    QPointer<QLineEdit> typed(field);
    const QString text = field->text();
    const auto question = [this, &shown]() -> ConfirmDialog * {
        const auto open = OverlayDialog::openDialogs(m_ui.window->overlayHost());
        auto *top = open.isEmpty() ? nullptr : qobject_cast<ConfirmDialog *>(open.last());
        return top && top != shown && top->isVisible() && top->panel()->isVisible() && !top->isClosing() ? top
                                                                                                         : nullptr;
    };
    const QList<QPair<QString, std::function<void()>>> ways{
        {QStringLiteral("another entry"), [&] { click(otherEntry); }},
        {QStringLiteral("Escape"),
         [&] {
             trace(QStringLiteral("key Escape"));
             QWidget *focus = QApplication::focusWidget();
             QTest::keyClick(focus && shown->isAncestorOf(focus) ? focus : shown.data(), Qt::Key_Escape);
         }},
        {QStringLiteral("close button"), [&] { click(closeButton); }},
        {QStringLiteral("a click beside the panel"),
         [&] {
             trace(QStringLiteral("click beside the panel"));
             QWidget *window = shown->window();
             QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                               shown->mapTo(window, QPoint(2, shown->height() / 2)));
             ++m_actions;
         }},
    };
    for (const auto &[way, leave] : ways) {
        const QString at = where + QStringLiteral(", unsaved edits, ") + way;
        if (!shown || shown->isClosing() || !typed) {
            fault(at + QStringLiteral(": the overlay or its page is gone"));
            return;
        }
        leave();
        if (!QTest::qWaitFor([&] { return question() != nullptr || !shown || shown->isClosing(); },
                             kCrawlSettleBoundMs) ||
            !question()) {
            fault(at + QStringLiteral(": left without asking"));
            return;
        }
        if (question()->contentLabel()->text() != QStringLiteral("注意！你尚未保存更改！"))
            fault(at + QStringLiteral(": asked \"") + question()->contentLabel()->text() + QLatin1Char('"'));
        // Gone, not only closing: a question fading out still takes the next click.
        QPointer<ConfirmDialog> asked = question();
        click(asked->cancelButton());
        if (!QTest::qWaitFor([&] { return asked.isNull(); }, kCrawlSettleBoundMs)) {
            fault(at + QStringLiteral(": \"取消\" did not close the question"));
            return;
        }
        settle();
        if (!shown || shown->isClosing() || !typed || typed->text() != text)
            fault(at + QStringLiteral(": \"取消\" did not keep the text"));
    }
}

void ClientCrawler::wheelAt(const CrawlPlace &place, QAbstractScrollArea *area, QPoint spot) {
    QPointer<QWidget> viewport = area->viewport();
    QWidget *window = viewport->window();
    const QString what = describe(area);
    trace(place.name + QStringLiteral(": wheel over ") + what);
    QTest::mouseMove(viewport, spot);
    checkWarnings(place.name + QStringLiteral(": pointer over ") + what);
    for (const int notch : {-120, -120, -120, 120, 120, 120}) {
        if (!viewport || !viewport->isVisible())
            break;
        const QPoint at = viewport->mapTo(window, spot);
        QWidget *target = window->childAt(at);
        if (!target || !(target == viewport || viewport->isAncestorOf(target)))
            break;
        const QPointF local = target->mapFrom(window, at);
        QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(target, &event);
        QCoreApplication::processEvents();
        ++m_actions;
        checkWarnings(place.name + QStringLiteral(": wheel over ") + what + QStringLiteral(" at ") + describe(target));
    }
}

void ClientCrawler::crawl(const CrawlPlace &place) {
    m_dialogOpeners.clear();
    if (!visit(place))
        return;
    checkSizes(place.name, place.scope());

    findClickTakers(place);
    checkKeys(place);
    checkTabStops(place);
    ensureShown(place);
    m_restores = 0;

    // Every scroll area, a couple of each kind.
    QList<QPointer<QAbstractScrollArea>> areas;
    QHash<QString, int> areaKinds;
    for (QWidget *scope : place.scope())
        for (QWidget *w : crawlDescendants({scope}))
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w); area && area->isVisible())
                if (areaKinds[crawlChain(area, scope)]++ < kCrawlScrollAreasPerKind)
                    areas << area;
    for (const QPointer<QAbstractScrollArea> &area : areas) {
        if (!ensureShown(place))
            return;
        if (area)
            wheel(place, area);
    }

    // Every button, one representative of repeated rows.
    QSet<QString> done;
    QHash<QString, int> kinds;
    for (int acted = 0; acted < kCrawlMaxActions; ++acted) {
        if (!ensureShown(place))
            return;
        std::optional<Candidate> next;
        for (const Candidate &c : candidates(place.scope()))
            if (!done.contains(c.signature) && kinds.value(c.chain) < kCrawlRowsPerKind) {
                next = c;
                break;
            }
        if (!next) {
            trace(place.name + QStringLiteral(": crawled ") + QString::number(acted) + QStringLiteral(" controls"));
            break;
        }
        done.insert(next->signature);
        ++kinds[next->chain];
        act(place, next->signature, Qt::LeftButton);
        act(place, next->signature, Qt::RightButton);
    }
    ensureShown(place);
    checkSizes(place.name + kCrawlAfterward, place.scope());
    checkWarnings(place.name);

    m_failedLoads->sweep(place, m_dialogOpeners);
    for (const QString &line : m_failedLoads->takeFaults())
        fault(line);
    checkWarnings(place.name + QStringLiteral(" (failed loads)"));
}

void ClientCrawler::noteOpener(const DialogOpener &opener) {
    // One opener of each dialog: the same dialog opened from another row loads alike.
    for (const DialogOpener &known : std::as_const(m_dialogOpeners))
        if (known.name.section(QLatin1Char(' '), 0, 0) == opener.name.section(QLatin1Char(' '), 0, 0))
            return;
    m_dialogOpeners << opener;
}

QWidget *ClientCrawler::controlIn(const QWidgetList &scopes, const QString &signature) const {
    for (const Candidate &c : candidates(scopes))
        if (c.signature == signature)
            return c.widget;
    return nullptr;
}

void ClientCrawler::checkKeys(const CrawlPlace &place) {
    pressKeysOfEachKind(place);
    ensureShown(place);
    // The clicks that follow may bring the place back as often.
    m_restores = 0;
}

void ClientCrawler::pressKeysOfEachKind(const CrawlPlace &place) {
    // Keys go to the focus of the active window, as the member's do.
    m_ui.window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_ui.window.get()))
        trace(place.name + QStringLiteral(": the window is not active; the keys may not arrive"));
    // One of each kind, as the clicks: rows built alike answer alike.
    QStringList chosen;
    QSet<QString> kinds;
    for (const Candidate &c : candidates(place.scope()))
        if (!kinds.contains(c.chain)) {
            kinds.insert(c.chain);
            chosen << c.signature;
        }
    for (const QString &signature : chosen)
        pressKey(place, signature);
}

void ClientCrawler::pressKey(const CrawlPlace &place, const QString &signature) {
    if (!ensureShown(place))
        return;
    QPointer<QWidget> widget = findBySignature(place, signature);
    // Not for the pointer (a picture inside a button): the click is its parent's. An area built without an
    // action answers nothing, by click or key; one with an action answers both, whatever took its focus policy.
    if (!widget || widget->testAttribute(Qt::WA_TransparentForMouseEvents) ||
        (qobject_cast<TapArea *>(widget) && !tapActs(widget)))
        return;
    const QString what = describe(widget);
    // An icon inside a line edit (the search glass, the clear button) is part of the field, as on the desktop.
    if (auto *icon = qobject_cast<QToolButton *>(widget); icon && qobject_cast<QLineEdit *>(icon->parentWidget())) {
        checkFieldIcon(place, icon);
        return;
    }
    QWidget *stop = widget;
    while (stop->focusProxy())
        stop = stop->focusProxy();
    // A part of a field (a spin box's squares) hands its focus to the field, whose keys are its keys.
    if (stop != widget && qobject_cast<QLineEdit *>(stop)) {
        if (!(stop->focusPolicy() & Qt::TabFocus))
            fault(place.name + QStringLiteral(": ") + what + QStringLiteral(" answers a click but Tab never reaches ") +
                  describe(stop));
        return;
    }
    if (!(stop->focusPolicy() & Qt::TabFocus)) {
        fault(place.name + QStringLiteral(": ") + what + QStringLiteral(" answers a click but Tab never reaches it"));
        return;
    }
    // The member reaches it by keys, so the ring marks it: a key no control takes first, as a Tab would be.
    QTest::keyClick(stop, Qt::Key_F24);
    if (stop->hasFocus() && !FocusRing::ringOn(stop))
        stop->clearFocus();
    stop->setFocus(Qt::TabFocusReason);
    if (stop->window()->focusWidget() != stop) {
        fault(place.name + QStringLiteral(": ") + what + QStringLiteral(" answers a click but cannot take the focus"));
        return;
    }
    // A check box or radio button changes with Space; Enter belongs to the dialog around it. A tab bar moves
    // with the arrows.
    const bool choice = qobject_cast<QCheckBox *>(stop) || qobject_cast<QRadioButton *>(stop);
    auto *tabs = qobject_cast<QTabBar *>(stop);
    const int tabBefore = tabs ? tabs->currentIndex() : -1;
    const bool backwards = tabs && tabBefore == tabs->count() - 1;
    const Qt::Key key = choice ? Qt::Key_Space : !tabs ? Qt::Key_Return : backwards ? Qt::Key_Left : Qt::Key_Right;
    const QString keyName = choice      ? QStringLiteral("Space")
                            : !tabs     ? QStringLiteral("Enter")
                            : backwards ? QStringLiteral("Left")
                                        : QStringLiteral("Right");
    const QString action = keyName + QStringLiteral(" on ") + what;
    trace(place.name + QStringLiteral(": ") + action);
    const QWidgetList overlaysBefore = overlayChildren();
    const QWidgetList acting = actingScope(place, widget);
    QPointer<QWidget> scope = acting.size() == 1 ? acting.first() : nullptr;
    m_keyControl = widget;
    m_keyStop = stop;
    m_keyIgnored = false;
    QTest::keyPress(stop, key);
    const bool ignored = m_keyIgnored;
    m_keyControl = nullptr;
    m_keyStop = nullptr;
    // Enter and Space press: held, they press once. An arrow held goes on, as it should.
    if (key == Qt::Key_Return || key == Qt::Key_Space)
        holdKey(place.name + QStringLiteral(": ") + action, key);
    else if (QWidget *focus = QApplication::focusWidget())
        QTest::keyRelease(focus, key);
    ++m_actions;
    if (ignored || (tabs && tabs->count() > 1 && tabs->currentIndex() == tabBefore))
        fault(place.name + QStringLiteral(": ") + what + QStringLiteral(" ignores ") + keyName);
    settle();
    checkWarnings(place.name + QStringLiteral(": ") + action);
    checkFocusKept(place, action, scope, true);
    const bool opened = OverlayDialog::openDialogs(m_ui.window->overlayHost()).size() > m_baseline.size() ||
                        !freshPopups(overlaysBefore).isEmpty();
    closeDialogs(m_baseline);
    clearPopups(overlaysBefore);
    settle();
    if (opened)
        checkFocusKept(place, QStringLiteral("closing what ") + action + QStringLiteral(" opened"), scope, false);
}

QStringList ClientCrawler::screenState() const {
    QStringList lines{QStringLiteral("route ") + m_ui.router->currentLocation()};
    QWidget *window = m_ui.window.get();
    // Depth first over what shows: a hidden widget hides all below it.
    const std::function<void(const QWidget *)> visit = [&](const QWidget *w) {
        if (!w->isVisible() || qobject_cast<const ToastWidget *>(w) ||
            w->objectName() == QLatin1String("customTooltip") || w->objectName() == QLatin1String("focusRing"))
            return;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        lines << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + QString::number(at.x()) +
                     QLatin1Char(',') + QString::number(at.y()) + QLatin1Char(' ') + QString::number(at.width()) +
                     QLatin1Char('x') + QString::number(at.height()) +
                     (w->isEnabled() ? QString() : QStringLiteral(" disabled")) + QLatin1Char(' ') + crawlStateOf(w);
        for (const QObject *child : w->children())
            if (child->isWidgetType() && !static_cast<const QWidget *>(child)->isWindow())
                visit(static_cast<const QWidget *>(child));
    };
    visit(window);
    return lines;
}

void ClientCrawler::holdKey(const QString &where, Qt::Key key) {
    // The press's own work shows first (a question fades in, a page opens); the key is still down.
    settle();
    const QStringList before = screenState();
    const int toasts = m_toastsShown;
    // The keyboard repeats a held key as a release and a press, both marked, to whatever has the focus then. Sent
    // one after the other: what the repeats do, they do at once, before anything else on screen could change.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    for (int i = 0; i < kCrawlKeyRepeats; ++i)
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                break;
            QKeyEvent repeat(type, key, Qt::NoModifier, text, true);
            QSpontaneKeyEvent::setSpontaneous(&repeat);
            QApplication::instance()->notify(focus, &repeat);
        }
    const QStringList after = screenState();
    if (QWidget *focus = QApplication::focusWidget())
        QTest::keyRelease(focus, key);
    if (after == before && m_toastsShown == toasts)
        return;
    QString change = QString::number(m_toastsShown - toasts) + QStringLiteral(" more toasts");
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
        if (before.value(i) != after.value(i)) {
            change = QStringLiteral("\"") + before.value(i) + QStringLiteral("\" became \"") + after.value(i) +
                     QLatin1Char('"');
            break;
        }
    fault(where + QStringLiteral(": held down, the key acted again (") + change + QLatin1Char(')'));
}

QWidget *ClientCrawler::probeClick(QWidget *widget, bool stepwise, bool *changed) {
    QWidget *window = m_ui.window.get();
    const QStringList before = screenState();
    const int toasts = m_toastsShown;
    // The click as the window system hands it over, without running the event loop after it: what changes at once
    // is the click's doing, not a timer's.
    QWindow *handle = window->windowHandle();
    const QPoint local = widget->mapTo(window, widget->rect().center());
    const QPoint global = handle->mapToGlobal(local);
    m_pressTaker = nullptr;
    m_releaseTaker = nullptr;
    m_probeSteps.clear();
    m_probing = true;
    m_probingStepwise = stepwise;
    QTest::lastMouseTimestamp += 1;
    qt_handleMouseEvent(handle, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                        QTest::lastMouseTimestamp);
    qt_handleMouseEvent(handle, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        QTest::lastMouseTimestamp);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    m_probing = false;
    m_probingStepwise = false;
    ++m_actions;
    const QStringList after = screenState();
    *changed = after != before || m_toastsShown != toasts;
    if (!*changed)
        return nullptr;
    if (stepwise) {
        // The state as each widget was about to get the press or the release: the one after whose turn it
        // differs is the one that acted.
        m_probeSteps.append({nullptr, after});
        for (qsizetype i = 0; i + 1 < m_probeSteps.size(); ++i) {
            if (m_probeSteps[i + 1].second != m_probeSteps[i].second)
                return m_probeSteps[i].first;
        }
        return nullptr;
    }
    // The widget the release ended at, else the press; the window means nothing took them.
    QWidget *taker = m_releaseTaker && m_releaseTaker != window ? m_releaseTaker.data() : m_pressTaker.data();
    return taker == window ? nullptr : taker;
}

void ClientCrawler::findClickTakers(const CrawlPlace &place) {
    // The widgets a press at their centre reaches first that no control holds: labels, pictures, cards, panels.
    const auto probes = [this](const QWidgetList &scopes) {
        QList<QPair<QString, QPointer<QWidget>>> found;
        QSet<QString> kinds;
        for (QWidget *scope : scopes) {
            if (!scope || !scope->isVisible())
                continue;
            for (QWidget *w : crawlDescendants({scope})) {
                if (found.size() >= kCrawlClickProbesPerPlace)
                    return found;
                if (!w->isVisible() || !w->isEnabled() || w->size().isEmpty() || crawlEditable(w) ||
                    crawlControlAround(w, scope) || crawlExcluded(w, crawlText(w)))
                    continue;
                const QString kind = crawlChain(w, scope);
                if (kinds.contains(kind) || topAt(w) != w)
                    continue;
                kinds.insert(kind);
                found.append({kind, w});
            }
        }
        return found;
    };
    const auto find = [&](const QString &kind) -> QWidget * {
        for (const auto &[k, w] : probes(place.scope()))
            if (k == kind)
                return w;
        return nullptr;
    };
    QStringList kinds;
    for (const auto &[kind, widget] : probes(place.scope()))
        kinds << kind;
    for (const QString &kind : kinds) {
        // Twice where a click changed something that no widget took: the second time step by step, to see whose
        // turn it was.
        for (const bool stepwise : {false, true}) {
            if (!ensureShown(place))
                return;
            QPointer<QWidget> widget = find(kind);
            if (!widget)
                break;
            QTest::mouseMove(widget, widget->rect().center());
            if (!widget || topAt(widget) != widget)
                break;
            const QString what = describe(widget);
            const QWidgetList overlaysBefore = overlayChildren();
            bool changed = false;
            QPointer<QWidget> taker = probeClick(widget, stepwise, &changed);
            if (taker)
                if (auto *area = qobject_cast<QAbstractScrollArea *>(taker->parentWidget());
                    area && area->viewport() == taker)
                    taker = area;
            if (taker) {
                for (QWidget *scope : place.scope())
                    if (scope && (scope == taker || scope->isAncestorOf(taker)) && !crawlControlAround(taker, scope)) {
                        trace(place.name + QStringLiteral(": a click on ") + what + QStringLiteral(" acts through ") +
                              describe(taker));
                        m_clickTakers.insert(crawlChain(taker, scope));
                    }
            }
            settle();
            checkWarnings(place.name + QStringLiteral(": click on ") + what);
            closeDialogs(m_baseline);
            clearPopups(overlaysBefore);
            settle();
            if (!changed || taker)
                break;
        }
    }
}

namespace {

// How many slots a signal of the object is connected to.
struct SignalReceivers : QObject {
    static int count(const QObject *object, const char *signal) {
        return (object->*(&SignalReceivers::receivers))(signal);
    }
};

} // namespace

void ClientCrawler::checkFieldIcon(const CrawlPlace &place, QToolButton *icon) {
    // The field is the Tab stop; the editing keys do what the clear button does, and an icon that runs a command
    // (a search) runs it on the field's Enter too.
    auto *field = static_cast<QLineEdit *>(icon->parentWidget());
    const QString what = describe(icon);
    if (!(field->focusPolicy() & Qt::TabFocus)) {
        fault(place.name + QStringLiteral(": ") + what + QStringLiteral(" answers a click but Tab never reaches ") +
              describe(field));
        return;
    }
    // Qt's own button listens to its icon's action: only a listener more than that is the client's.
    static const int qtListeners = [] {
        QLineEdit probe;
        return SignalReceivers::count(probe.addAction(QIcon(), QLineEdit::LeadingPosition), SIGNAL(triggered(bool)));
    }();
    const QAction *command = icon->defaultAction();
    if (!command || command->objectName() == QStringLiteral("_q_qlineeditclearaction") ||
        SignalReceivers::count(command, SIGNAL(triggered(bool))) <= qtListeners)
        return;
    if (SignalReceivers::count(field, SIGNAL(returnPressed())) == 0 &&
        SignalReceivers::count(field, SIGNAL(editingFinished())) == 0)
        fault(place.name + QStringLiteral(": ") + what + QStringLiteral(" answers a click but ") + describe(field) +
              QStringLiteral(" does nothing on Enter"));
}

void ClientCrawler::crawlTexts(const CrawlPlace &place) {
    if (!visit(place))
        return;
    // Messages may come after the rest of the place.
    const auto inView = [this, &place] {
        const QList<Candidate> shown = texts(place.scope());
        return std::any_of(shown.cbegin(), shown.cend(), [this](const Candidate &c) { return reachable(c.widget); });
    };
    if (!QTest::qWaitFor(inView, kCrawlLoadBoundMs))
        trace(place.name + QStringLiteral(": no text came into view"));
    settle();
    // Those in view, a couple of each kind.
    QStringList chosen;
    QHash<QString, int> kinds;
    for (const Candidate &c : texts(place.scope()))
        if (reachable(c.widget) && kinds[c.chain]++ < kCrawlTextsPerKind)
            chosen << c.signature;
    if (chosen.isEmpty())
        fault(place.name + QStringLiteral(": no text in view to right-click"));
    for (const QString &signature : chosen)
        act(place, signature, Qt::RightButton);
    ensureShown(place);
    checkWarnings(place.name);
}

QWidget *ClientCrawler::control(const QWidgetList &scopes, const QString &text) {
    for (QWidget *w : crawlDescendants(scopes))
        if (w->isVisible() && w->isEnabled() && crawlClickable(w) &&
            (crawlText(w) == text || w->toolTip() == text || w->objectName() == text))
            return w;
    return nullptr;
}

void ClientCrawler::click(QWidget *widget, Qt::MouseButton button) {
    trace(QStringLiteral("click ") + describe(widget));
    QTest::mouseMove(widget, widget->rect().center());
    clickAt(widget, button);
}

void ClientCrawler::checkSizes(const QString &where, const QWidgetList &scopes) {
    QList<const QWidget *> empty;
    for (const QWidget *w : crawlDescendants(scopes)) {
        if (!w->isVisible() || !crawlShowsArea(w) || (w->width() > 0 && w->height() > 0))
            continue;
        // The parts of a control without area (a tab bar's scroll buttons) are the same fault.
        const bool inEmpty =
            std::any_of(empty.cbegin(), empty.cend(), [w](const QWidget *e) { return e->isAncestorOf(w); });
        empty << w;
        if (inEmpty)
            continue;
        const QString line = where + QStringLiteral(": ") + describe(w) + QStringLiteral(" is shown with size ") +
                             QString::number(w->width()) + QLatin1Char('x') + QString::number(w->height());
        // Once per widget and place, however often the crawl passes it.
        const QString key = where.section(QLatin1Char(':'), 0, 0).remove(kCrawlAfterward) + describe(w);
        if (!m_reportedSizes.contains(key)) {
            m_reportedSizes.insert(key);
            fault(line);
        }
    }
}

void ClientCrawler::checkWarnings(const QString &where) {
    const QStringList lines = LogCapture::lines();
    for (qsizetype i = m_seenLines; i < lines.size(); ++i)
        for (const QString &pattern : kCrawlMisuseWarnings)
            if (lines.at(i).contains(pattern)) {
                fault(where + QStringLiteral(": Qt warning: ") + lines.at(i));
                break;
            }
    m_seenLines = lines.size();
}

QStringList ClientCrawler::takeFaults() {
    checkWarnings(QStringLiteral("after the crawl"));
    QStringList faults;
    faults.swap(m_faults);
    return faults;
}

void ClientCrawler::trace(const QString &line) const { crawlPrint(line); }

void ClientCrawler::fault(const QString &line) {
    m_faults << line;
    crawlPrint(QStringLiteral("FAULT ") + line);
}

bool ClientCrawler::openCloudServerHome() {
    m_ui.router->go(QStringLiteral("/cloud-server"));
    return QTest::qWaitFor(
        [this] { return m_ui.app.core->cloudServers.getServerById(QStringLiteral("cs-1001")) != nullptr; },
        kWaitBoundMs);
}

} // namespace kivo::test
