#include "ui/whole_client/failed_load_sweep.h"

#include "test_helpers.h"
#include "ui/dev_server_fail_next.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "controls/app_button.h"
#include "controls/save_bar.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"
#include "services/api_service.h"
#include "services/user/user_service.h"
#include "views/busy_spinner.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace kivo::test {

namespace {

// Bounds that only end a hung sweep.
constexpr int kSweepShowBoundMs = 20000;
// Writes the client sends on its own schedule, whatever the screen: the report of the running programs.
const QStringList kSweepScheduledWrites{QStringLiteral("POST /userProcess/subProcess")};
// What the sweep types into a field of a screen whose load failed.
const QString kSweepTyped = QStringLiteral("Z");
const QString kSweepRetry = QStringLiteral("重试");
// What a list shows when it holds nothing: never what a failed load shows.
const QString kSweepEmptyPrefix = QStringLiteral("暂无");

// Loads the sweep does not fail, each with why: on a place whose name starts with `place`, a request whose path
// starts with `path`. A deliberate one stays; one marked "not yet" is a place still to mend.
struct SweepException {
    QString place;
    QString path;
    QString why;
};
const QList<SweepException> kSweepExceptions{
    // A server that is not among the member's (opened from a link) shows its order pages inert, "重试" included:
    // there is nothing of it to order.
    {QStringLiteral("/cloud-server/manage/s1/"), QStringLiteral("/userCoupon/getCoupons"),
     QStringLiteral("a server not the member's orders nothing")},
    // Sent requests failing fail the received ones too (both tabs show the failure); "重试" reloads the tab shown,
    // and the sent tab keeps its own.
    {QStringLiteral("/friend/friend-info/request"), QStringLiteral("/friendAsk/myAskList"),
     QStringLiteral("the received tab's 重试 reloads the received requests")},
    {QStringLiteral("/games/rooms/"), QStringLiteral("/gameRooms/getRoomTotal/"),
     QStringLiteral("not yet: a failure line beside the counters stopped the list's filter from reloading; the "
                    "counts stay as they were until a push brings new ones")},
    // The list shows no console: a ticket that fails is asked again after a growing wait, and the console page
    // shows its own state when opened.
    {QStringLiteral("/cloud-server"), QStringLiteral("/servers/getWebsocket/"),
     QStringLiteral("no console on the list; a failed ticket is asked again by itself")},
};

const SweepException *sweepException(const QString &place, const QString &path) {
    for (const SweepException &exception : kSweepExceptions)
        if (place.startsWith(exception.place) && path.startsWith(exception.path))
            return &exception;
    return nullptr;
}

// The text a control shows, whatever draws it.
QString sweepControlText(const QWidget *w) {
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *button = qobject_cast<const AppButton *>(w))
        return button->options().text;
    if (const auto *button = qobject_cast<const TextButton *>(w))
        return button->text();
    return {};
}

bool sweepActs(const QWidget *w) {
    if (!w->isVisible() || !w->isEnabled() || w->size().isEmpty())
        return false;
    if (const auto *button = qobject_cast<const AppButton *>(w))
        return button->isActive();
    return true;
}

// A button that stores what the member typed.
bool sweepSaves(const QString &text) {
    static const QStringList saves{QStringLiteral("确定"), QStringLiteral("确认"), QStringLiteral("提交")};
    return text.startsWith(QStringLiteral("保存")) || saves.contains(text);
}

// A field the member types into: not a part of a spin box or a drop-down, not read-only.
bool sweepEditable(const QWidget *w) {
    if (!w->isVisible() || !w->isEnabled() || w->size().isEmpty())
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly() && !qobject_cast<const QAbstractSpinBox *>(w->parentWidget()) &&
               !qobject_cast<const QComboBox *>(w->parentWidget());
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return !edit->isReadOnly();
    return false;
}

QString sweepFieldText(const QWidget *w) {
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return line->text();
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return edit->toPlainText();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return edit->toPlainText();
    return {};
}

QWidgetList sweepDescendants(const QWidgetList &scopes) {
    QWidgetList all;
    for (QWidget *scope : scopes)
        if (scope) {
            all << scope;
            all << scope->findChildren<QWidget *>();
        }
    return all;
}

// Shows each other tab of the scopes' tab bars in turn and asks `look`: the tab where it answers true stays shown;
// otherwise every bar gets its tab back.
bool sweepEachTab(const QWidgetList &scopes, const std::function<bool()> &look) {
    for (QWidget *w : sweepDescendants(scopes)) {
        auto *tabs = qobject_cast<QTabBar *>(w);
        if (!tabs || !tabs->isVisible())
            continue;
        const int before = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == before || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            if (look())
                return true;
        }
        tabs->setCurrentIndex(before);
        QCoreApplication::processEvents();
    }
    return false;
}

// A text as the sweep compares it: numbers aside, as a countdown or a time ago moves on its own.
QString sweepComparable(const QString &text) {
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    return QString(text).replace(digits, QStringLiteral("#"));
}

// What still shows as loading among the scopes (a spinner or a placeholder), described; empty when nothing does.
QString sweepStillLoading(const QWidgetList &scopes) {
    for (QWidget *w : sweepDescendants(scopes)) {
        if (!w->isVisible() || w->visibleRegion().isEmpty())
            continue;
        if (qobject_cast<const BusySpinner *>(w) ||
            QLatin1String(w->metaObject()->className()).contains(QLatin1String("Skeleton")))
            return ClientCrawler::describe(w);
    }
    return {};
}

// The empty texts the scopes show: a list's "暂无…", or a load's empty state.
QStringList sweepEmptyTexts(const QWidgetList &scopes) {
    QStringList texts;
    for (QWidget *w : sweepDescendants(scopes)) {
        const auto *label = qobject_cast<const QLabel *>(w);
        if (!label || !label->isVisible() || label->text().isEmpty())
            continue;
        if (label->text().startsWith(kSweepEmptyPrefix) || label->objectName() == QLatin1String("loadEmpty"))
            texts << label->text();
    }
    return texts;
}

// Scrolls the widget into view, as the member does before pressing or typing into it.
void sweepIntoView(QWidget *widget) {
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            area->ensureWidgetVisible(widget);
    QCoreApplication::processEvents();
}

// Selects the menu entry and, when the overlay asks about unsaved edits, lets them go.
bool sweepSelectEntry(ClientCrawler *crawler, const std::function<OverlayDialog *()> &overlay,
                      const std::function<QWidget *(const QString &)> &entry, const std::function<QString()> &selected,
                      const QString &title) {
    OverlayDialog *shown = overlay();
    QWidget *button = shown ? entry(title) : nullptr;
    if (!button)
        return false;
    crawler->closeDialogs({shown});
    crawler->click(button);
    const auto question = []() -> ConfirmDialog * {
        for (OverlayDialog *d : OverlayDialog::openDialogs())
            if (auto *confirm = qobject_cast<ConfirmDialog *>(d); confirm && !confirm->isClosing())
                return confirm;
        return nullptr;
    };
    if (!QTest::qWaitFor([&] { return selected() == title || question() != nullptr; }, kSweepShowBoundMs))
        return false;
    if (ConfirmDialog *asked = question()) {
        crawler->click(asked->confirmButton());
        if (!QTest::qWaitFor([&] { return selected() == title; }, kSweepShowBoundMs))
            return false;
    }
    return crawler->settle();
}

} // namespace

void enterByMenu(CrawlPlace &place, ClientCrawler *crawler, const QString &title, const QStringList &titles,
                 std::function<OverlayDialog *()> overlay, std::function<QWidget *(const QString &)> entry,
                 std::function<QString()> selected) {
    place.leave = [crawler, title, titles, overlay, entry, selected] {
        for (const QString &other : titles)
            if (other != title && sweepSelectEntry(crawler, overlay, entry, selected, other))
                return;
    };
    place.enter = [crawler, title, overlay, entry, selected, open = place.open] {
        if (!sweepSelectEntry(crawler, overlay, entry, selected, title))
            open();
    };
}

FailedLoadSweep::FailedLoadSweep(DevServerWindow &ui, ClientCrawler &crawler) : m_ui(ui), m_crawler(crawler) {}

QString FailedLoadSweep::origin() const { return m_ui.app.core->api.baseUrl().chopped(4); }

bool FailedLoadSweep::settle() {
    // The screen is quiet and every request the client sent has its answer, so the server has logged it.
    QNetworkAccessManager *network = &m_ui.app.core->api.network();
    const auto idle = [network] {
        const QList<QNetworkReply *> replies = network->findChildren<QNetworkReply *>();
        return std::all_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *r) { return r->isFinished(); });
    };
    const bool quiet = m_crawler.settle();
    if (!QTest::qWaitFor(idle, kSweepShowBoundMs)) {
        trace(QStringLiteral("requests still running"));
        return false;
    }
    return quiet;
}

qint64 FailedLoadSweep::lastRequest() {
    const DevRequests log = await(devRequestsAfter(origin(), std::numeric_limits<qint64>::max() / 2));
    if (!log.ok)
        fault(QStringLiteral("the development server did not list its requests"));
    return log.last;
}

QList<DevRequest> FailedLoadSweep::requestsAfter(qint64 seq) {
    const DevRequests log = await(devRequestsAfter(origin(), seq));
    if (!log.ok)
        fault(QStringLiteral("the development server did not list its requests"));
    return log.requests;
}

void FailedLoadSweep::trace(const QString &line) const {
    std::fprintf(stderr, "sweep: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void FailedLoadSweep::fault(const QString &line) {
    m_faults << line;
    trace(QStringLiteral("FAULT ") + line);
}

QStringList FailedLoadSweep::takeFaults() {
    QStringList faults;
    faults.swap(m_faults);
    return faults;
}

void FailedLoadSweep::sweep(const CrawlPlace &place, const QList<DialogOpener> &openers) {
    // A session that ended on the way has nothing left to load.
    if (!m_ui.app.core->user.isLoggedIn())
        return;
    AppRouter *router = m_ui.router.get();
    Target self;
    self.name = place.name;
    self.scope = place.scope;
    self.leave = [this, place, router] {
        m_crawler.closePopups();
        if (place.leave) {
            place.leave();
            return;
        }
        m_crawler.closeDialogs();
        if (!place.isShown())
            return;
        // A page shown again keeps what it loaded: the member comes back from elsewhere.
        const QString elsewhere = router->currentLocation().startsWith(QLatin1String("/hot-channel"))
                                      ? QStringLiteral("/cloud-server")
                                      : QStringLiteral("/hot-channel");
        router->go(elsewhere);
        if (!QTest::qWaitFor([router, elsewhere] { return router->currentLocation() == elsewhere; }, kSweepShowBoundMs))
            trace(place.name + QStringLiteral(": could not leave for ") + elsewhere);
    };
    self.open = [place] {
        if (place.enter)
            place.enter();
        else
            place.open();
        return QTest::qWaitFor(place.isShown, kSweepShowBoundMs);
    };
    sweepTarget(self);

    for (const DialogOpener &opener : openers) {
        // The dialogs that belong to the place (its overlay) when the opener is pressed.
        auto baseline = std::make_shared<QList<QPointer<OverlayDialog>>>();
        Target dialog;
        dialog.isDialog = true;
        dialog.name = place.name + QStringLiteral(": ") + opener.name;
        const auto opened = [this, baseline]() -> OverlayDialog * {
            for (OverlayDialog *d : OverlayDialog::openDialogs(m_ui.window->overlayHost()))
                if (!baseline->contains(d) && !qobject_cast<CustomContextMenu *>(d) && !d->isClosing())
                    return d;
            return nullptr;
        };
        dialog.scope = [opened] {
            OverlayDialog *d = opened();
            return d ? QWidgetList{d->panel()} : QWidgetList{};
        };
        // Back on the place with the dialog closed, so what the dialog asks for is told apart from the place's.
        dialog.leave = [this, place, baseline] {
            QList<OverlayDialog *> keep;
            for (const QPointer<OverlayDialog> &d : std::as_const(*baseline))
                if (d)
                    keep << d;
            m_crawler.closeDialogs(keep);
            m_crawler.closePopups();
            // Gone, not only fading: a dialog fading out still takes the next click.
            settle();
            if (place.isShown())
                return;
            place.open();
            if (QTest::qWaitFor(place.isShown, kSweepShowBoundMs))
                settle();
        };
        dialog.open = [this, place, opener, opened, baseline] {
            if (!place.isShown())
                return false;
            baseline->clear();
            for (OverlayDialog *d : OverlayDialog::openDialogs(m_ui.window->overlayHost()))
                *baseline << d;
            QWidget *control = m_crawler.controlOf(place, opener.signature);
            if (!control)
                return false;
            sweepIntoView(control);
            m_crawler.click(control, opener.button);
            if (!opener.entry.isEmpty()) {
                QWidget *entry = nullptr;
                const auto found = [&] {
                    for (OverlayDialog *d : OverlayDialog::openDialogs(m_ui.window->overlayHost()))
                        if (auto *menu = qobject_cast<CustomContextMenu *>(d))
                            if ((entry = m_crawler.controlIn({menu->panel()}, opener.entry)))
                                return true;
                    return false;
                };
                if (!QTest::qWaitFor(found, kSweepShowBoundMs))
                    return false;
                settle();
                m_crawler.click(entry);
            }
            // A dialog that fetches before it opens has done so once the client is quiet again.
            QCoreApplication::processEvents();
            if (!opened())
                settle();
            return opened() != nullptr;
        };
        sweepTarget(dialog);
        dialog.leave();
    }
    // The place as the crawl left it, with nothing fading over it.
    if (!place.isShown()) {
        self.open();
        settle();
    }
}

void FailedLoadSweep::sweepTarget(const Target &target) {
    target.leave();
    settle();
    const qint64 mark = lastRequest();
    if (!target.open()) {
        if (target.isDialog)
            trace(target.name + QStringLiteral(": did not open again"));
        else
            fault(target.name + QStringLiteral(": did not show"));
        return;
    }
    settle();
    if (findRetry(target.scope())) {
        trace(target.name + QStringLiteral(": fails to load with nothing failed; not swept"));
        return;
    }
    QWidget *edits = editor(target.scope());
    if (edits)
        trace(target.name + QStringLiteral(": edits what it loaded: ") + ClientCrawler::describe(edits));
    // Each tab shown in turn: what a tab loads when it shows is among the loads.
    const QStringList shown = shownTexts(target.scope());
    settle();
    QStringList loads;
    QSet<QString> writes;
    for (const DevRequest &request : requestsAfter(mark)) {
        if (!request.isLoad())
            writes.insert(request.describe());
        else if (!loads.contains(request.path))
            loads << request.path;
    }
    m_swept << target.name + QStringLiteral(": ") +
                   (loads.isEmpty() ? QStringLiteral("(loads nothing)") : loads.join(QStringLiteral(", ")));
    trace(m_swept.last());
    for (const QString &path : std::as_const(loads)) {
        if (const SweepException *exception = sweepException(target.name, path)) {
            trace(target.name + QStringLiteral(", GET ") + path + QStringLiteral(": not failed (") + exception->why +
                  QLatin1Char(')'));
            continue;
        }
        failOnce(target, path, writes, shown, edits != nullptr);
    }
}

void FailedLoadSweep::failOnce(const Target &target, const QString &path, const QSet<QString> &baselineWrites,
                               const QStringList &loaded, bool edits) {
    const QString where = target.name + QStringLiteral(", GET ") + path + QStringLiteral(" failed");
    trace(where);
    target.leave();
    settle();
    const qint64 mark = lastRequest();
    if (await(failNext(origin(), path)) != 200) {
        fault(where + QStringLiteral(": the development server did not take the failure"));
        return;
    }
    const bool shown = target.open();
    settle();
    const auto asked = [this, path](qint64 after) -> std::optional<qint64> {
        for (const DevRequest &request : requestsAfter(after))
            if (request.isLoad() && request.path == path)
                return request.seq;
        return std::nullopt;
    };
    std::optional<qint64> failed = asked(mark);
    // A tab's load is asked when its tab shows; that tab then stays shown.
    if (!failed && shown)
        sweepEachTab(target.scope(), [this, &failed, &asked, mark] {
            settle();
            failed = asked(mark);
            return failed.has_value();
        });
    if (!failed) {
        // Not asked this time (kept from before): the failure waits for no one.
        trace(where + QStringLiteral(": not asked this time"));
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(origin() + QStringLiteral("/api") + path))));
        if (!QTest::qWaitFor([&reply] { return reply->isFinished(); }, kSweepShowBoundMs))
            fault(where + QStringLiteral(": the failure waiting for it could not be taken"));
        return;
    }
    if (!shown) {
        if (target.isDialog)
            trace(where + QStringLiteral(": it did not open"));
        else
            fault(where + QStringLiteral(": it did not show"));
        return;
    }
    // A failure that changes nothing a dialog shows on any of its tabs belongs to a view elsewhere (one behind a
    // choice): that view is judged where it shows. One that edits is judged always: a failure it hides is one it
    // may save over.
    if (!edits && shownTexts(target.scope()) == loaded) {
        trace(where + QStringLiteral(": changes nothing it shows; not judged here"));
        return;
    }
    // What else the place loads may still be on its way on a busy machine: a spinner is a fault once it outlasts
    // the bound, not while the other loads come in.
    (void)QTest::qWaitFor([&target] { return sweepStillLoading(target.scope()).isEmpty(); }, kSweepShowBoundMs);
    if (const QString loading = sweepStillLoading(target.scope()); !loading.isEmpty())
        fault(where + QStringLiteral(": still shows it loading: ") + loading);
    for (const QString &empty : sweepEmptyTexts(target.scope()))
        if (!loaded.contains(sweepComparable(empty)))
            fault(where + QStringLiteral(": shows the empty text \"") + empty + QLatin1Char('"'));
    QWidget *retry = findRetry(target.scope());
    if (!retry)
        fault(where + QStringLiteral(": no failure with \"重试\" shows"));
    // A place that only shows what it loaded has nothing to save.
    if (edits || target.isDialog)
        tryToSave(where, target.scope());
    for (const DevRequest &request : requestsAfter(mark))
        if (!request.isLoad() && !baselineWrites.contains(request.describe()) &&
            !kSweepScheduledWrites.contains(request.describe()))
            fault(where + QStringLiteral(": wrote ") + request.describe());
    if (!retry)
        return;
    if (!(retry = findRetry(target.scope()))) {
        fault(where + QStringLiteral(": \"重试\" went before it was pressed"));
        return;
    }
    const qint64 beforeRetry = lastRequest();
    sweepIntoView(retry);
    m_crawler.click(retry);
    QPointer<QWidget> pressed = retry;
    const bool gone = QTest::qWaitFor([&pressed] { return !pressed || !pressed->isVisible(); }, kSweepShowBoundMs);
    settle();
    if (!gone)
        trace(where + QStringLiteral(": \"重试\" still shows"));
    if (findRetry(target.scope())) {
        fault(where + QStringLiteral(": \"重试\" did not load it"));
        return;
    }
    // Asked again after the failure: by 重试, or by a refresh a push brought meanwhile (then 重试 went with the
    // failure before the click reached it).
    if (!asked(beforeRetry) && !asked(*failed)) {
        fault(where + QStringLiteral(": \"重试\" did not ask again"));
        return;
    }
    // A place that only shows what it loaded shows the server's state of now (a server started meanwhile, a message
    // come in): it is loaded when no empty text stands where the load went well. One that edits is compared whole,
    // as a copy it could save over the record.
    if (!edits && !target.isDialog) {
        for (const QString &empty : sweepEmptyTexts(target.scope()))
            if (!loaded.contains(sweepComparable(empty)))
                fault(where + QStringLiteral(": after \"重试\" it shows the empty text \"") + empty + QLatin1Char('"'));
        return;
    }
    const QStringList after = shownTexts(target.scope());
    if (after != loaded) {
        QStringList missing = loaded;
        QStringList extra;
        for (const QString &text : after)
            if (!missing.removeOne(text))
                extra << text;
        fault(where + QStringLiteral(": after \"重试\" it shows [") + extra.join(QStringLiteral(" | ")) +
              QStringLiteral("] instead of [") + missing.join(QStringLiteral(" | ")) +
              QStringLiteral("] as after a load that went well"));
    }
}

QWidget *FailedLoadSweep::findRetry(const QWidgetList &scopes) const {
    QWidget *retry = nullptr;
    const auto shown = [this, &retry] {
        for (QWidget *w : sweepDescendants({m_ui.window.get()}))
            // A control that draws its own text names it: "加载失败，点击重试" is one too.
            if (sweepActs(w) && (sweepControlText(w) == kSweepRetry ||
                                 (sweepControlText(w).isEmpty() && w->accessibleName().endsWith(kSweepRetry)))) {
                retry = w;
                return true;
            }
        return false;
    };
    // The failure may show on another tab than the one open.
    if (!shown())
        sweepEachTab(scopes, shown);
    return retry;
}

void FailedLoadSweep::tryToSave(const QString &where, const QWidgetList &scopes) {
    m_ui.window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_ui.window.get()))
        trace(where + QStringLiteral(": the window is not active; the keys may not arrive"));
    QList<QPointer<QWidget>> typed;
    for (QWidget *w : sweepDescendants(scopes))
        if (sweepEditable(w))
            typed << w;
    for (const QPointer<QWidget> &field : std::as_const(typed)) {
        if (!field || !sweepEditable(field))
            continue;
        sweepIntoView(field);
        m_crawler.click(field);
        QTest::keyClicks(field, kSweepTyped);
    }
    settle();
    for (QWidget *w : sweepDescendants(scopes))
        if (auto *bar = qobject_cast<SaveBar *>(w); bar && bar->isBarVisible())
            fault(where + QStringLiteral(": typing into its fields offers to save (") + bar->messageLabel()->text() +
                  QLatin1Char(')'));
    // Its save buttons are pressed: they must write nothing.
    QStringList pressed;
    for (int round = 0; round < 8; ++round) {
        QWidget *save = nullptr;
        for (QWidget *w : sweepDescendants(scopes)) {
            const QString text = sweepControlText(w);
            if (sweepSaves(text) && !pressed.contains(text) && sweepActs(w)) {
                save = w;
                pressed << text;
                break;
            }
        }
        if (!save)
            break;
        trace(where + QStringLiteral(": press ") + sweepControlText(save));
        sweepIntoView(save);
        m_crawler.click(save);
        settle();
    }
    // The fields are left as the failure left them, so "重试" is judged by what it loads.
    for (const QPointer<QWidget> &field : std::as_const(typed)) {
        if (!field || !field->isVisible())
            continue;
        const QString text = sweepFieldText(field);
        if (!text.contains(kSweepTyped))
            continue;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
}

QWidget *FailedLoadSweep::editor(const QWidgetList &scopes) {
    for (QWidget *w : sweepDescendants(scopes)) {
        // A copy of the record edited and saved together.
        if (qobject_cast<SaveBar *>(w))
            return w;
        if (sweepControlText(w).startsWith(QStringLiteral("保存")) && sweepActs(w))
            return w;
        // A field holding what the server sent; a number is where an order form starts (a quantity), no record.
        bool number = false;
        sweepFieldText(w).toDouble(&number);
        if (sweepEditable(w) && !sweepFieldText(w).isEmpty() && !number)
            return w;
    }
    return nullptr;
}

QStringList FailedLoadSweep::shownTexts(const QWidgetList &scopes) {
    QStringList texts;
    const auto collect = [&texts, &scopes] {
        for (QWidget *w : sweepDescendants(scopes)) {
            if (!w->isVisible())
                continue;
            QString text;
            if (const auto *label = qobject_cast<const QLabel *>(w))
                text = label->text();
            else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
                text = sweepFieldText(w);
            else
                text = sweepControlText(w);
            if (!text.isEmpty())
                texts << sweepComparable(text);
        }
    };
    collect();
    sweepEachTab(scopes, [this, &collect] {
        settle();
        collect();
        return false;
    });
    texts.sort();
    return texts;
}

} // namespace kivo::test
