#include "delivered_sizes.h"
#include "kit/open_dialog.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "controls/text_button.h"
#include "ui/pages/cloud_server/cloud_server_page_fixture.h"
#include "ui/window_input.h"

#include "cloud_server/server_list/server_card.h"
#include "cloud_server/server_list/server_list.h"
#include "cloud_server/widgets/server_power_buttons.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "popups/popup_overlay.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "tooltips/custom_tooltip.h"
#include "views/pull_to_refresh.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTextDocumentFragment>
#include <QWheelEvent>

using namespace kivo;
using namespace kivo::test;
using Action = ServerPowerButtons::Action;

namespace {

QString shownText(const QLabel *label) {
    return label->textFormat() == Qt::PlainText ? label->text()
                                                : QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

// The pointer moved over a widget through its window, as the mouse moves it.
void hover(QWidget *w, QPoint at = {-1, -1}) {
    QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), at.x() < 0 ? w->rect().center() : at));
}

bool showsText(const QWidget *root, const QString &text) {
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->text() == text)
            return true;
    return false;
}

} // namespace

// The home page in the main window: its list states, the cards' texts, the power buttons and opening a server.
class TestCloudServerPage : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudServerPageFixture> f;

    // The servers of the list, loaded through one gate.
    ServerList *openWith(const QJsonArray &servers) {
        f->expectLoads({servers});
        ServerList *list = f->openPage()->serverList();
        if (!QTest::qWaitFor([&] { return f->fetches == 1; }, kWaitBoundMs))
            return nullptr;
        f->gates[0]->release();
        if (!QTest::qWaitFor([&] { return list->view() != ServerList::View::loading; }, kWaitBoundMs))
            return nullptr;
        return list;
    }
    // A card over a record set up by hand, in the window.
    ServerCard *cardFor(const QJsonObject &json, const std::function<void(cloud::CloudServer &)> &live = {}) {
        auto record = cloud::CloudServer::fromJson(json);
        if (live)
            live(*record);
        CloudServerServices services = f->app.cloudServers();
        services.copyText = [this](const QString &text) {
            f->copied.append(text);
            return true;
        };
        auto *card = new ServerCard(services, record);
        f->window->setScreen(card);
        return card;
    }

private slots:
    void init() {
        f = std::make_unique<CloudServerPageFixture>();
        QVERIFY(f->start());
    }
    void cleanup() {
        f->stop();
        f.reset();
    }

    // Loading shows the placeholder; a failure shows the error with "重试" while the count keeps the earlier
    // number; an empty list shows the no-server page and "--".
    void listStates() {
        f->expectLoads(
            {{CloudServerPageFixture::serverJson("a", "expire"), CloudServerPageFixture::serverJson("b", "expire")},
             {},
             {}});
        CloudServerPage *page = f->openPage();
        ServerList *list = page->serverList();
        QTRY_COMPARE(f->fetches, 1);
        QCOMPARE(list->view(), ServerList::View::loading);
        QCOMPARE(list->currentView()->objectName(), QStringLiteral("ServerListSkeleton"));
        QVERIFY(list->currentView()->isVisible());
        QCOMPARE(page->countLabel()->text(), QStringLiteral("--"));

        f->gates[0]->release();
        QTRY_COMPARE(list->view(), ServerList::View::list);
        QCOMPARE(list->cards().size(), 2);
        QCOMPARE(page->countLabel()->text(), QStringLiteral("2"));

        list->load(); // as pull to refresh does
        QTRY_COMPARE(f->fetches, 2);
        f->gates[1]->fail();
        QTRY_COMPARE(list->view(), ServerList::View::error);
        QVERIFY(list->errorLabel()->isVisible());
        QCOMPARE(list->errorLabel()->text(), QStringLiteral("获取服务器列表失败"));
        QVERIFY(list->retryButton()->isVisible());
        QCOMPARE(page->countLabel()->text(), QStringLiteral("2"));

        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(f->fetches, 3);
        QTRY_COMPARE(list->view(), ServerList::View::loading);
        f->gates[2]->release();
        QTRY_COMPARE(list->view(), ServerList::View::empty);
        QCOMPARE(list->currentView()->objectName(), QStringLiteral("NoServerPlaceholder"));
        QVERIFY(list->currentView()->isVisible());
        QCOMPARE(page->countLabel()->text(), QStringLiteral("--"));
    }

    void cardTexts_data() {
        QTest::addColumn<int>("expireDay");
        QTest::addColumn<QVariant>("cpuAbsolute");
        QTest::addColumn<QVariant>("memoryBytes");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("memory");
        QTest::newRow("expired 3 days, no statistics") << -3 << QVariant() << QVariant() << "已过期3天"
                                                       << "--"
                                                       << "--";
        QTest::newRow("last day, idle") << 0 << QVariant(0.0) << QVariant(qint64(0)) << "剩余天数：0天"
                                        << "--"
                                        << "--";
        QTest::newRow("running") << 12 << QVariant(37.25) << QVariant(qint64(1536)) << "剩余天数：12天"
                                 << "37.25%"
                                 << "1.5 KB";
        QTest::newRow("a wide figure") << 12 << QVariant(399.5) << QVariant(qint64(1073731824)) << "剩余天数：12天"
                                       << "399.5%"
                                       << "1023.99 MB";
    }
    void cardTexts() {
        QFETCH(int, expireDay);
        QFETCH(QVariant, cpuAbsolute);
        QFETCH(QVariant, memoryBytes);
        QJsonObject json = CloudServerPageFixture::serverJson("s");
        json["expireDay"] = expireDay;
        ServerCard *card = cardFor(json, [&](cloud::CloudServer &s) {
            if (cpuAbsolute.isValid())
                s.cpuAbsolute = cpuAbsolute.toDouble();
            if (memoryBytes.isValid())
                s.memoryBytes = memoryBytes.toLongLong();
        });
        QTEST(shownText(card->expiryLabel()), "expiry");
        QTEST(card->usageLabel(0)->text(), "cpu");
        QTEST(card->usageLabel(1)->text(), "memory");
        QCOMPARE(card->usageLabel(2)->text(), QStringLiteral("--"));
        for (int row = 0; row < 2; ++row) {
            const QLabel *figure = card->usageLabel(row);
            QVERIFY2(figure->fontMetrics().horizontalAdvance(figure->text()) <= figure->contentsRect().width(),
                     qPrintable(figure->text()));
        }
        QCOMPARE(card->addressLabel()->text(), QStringLiteral("127.0.0.5:25565"));
        auto *tip = card->usageRow(0)->findChild<CustomTooltip *>();
        QVERIFY(tip);
        QCOMPARE(tip->message(), QStringLiteral("CPU使用率(150%表示1.5核心)"));
    }

    // The buttons by running status: which show, which are enabled; the hover label of each shown one.
    void powerButtons_data() {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QList<Action>>("enabled");
        QTest::addColumn<bool>("forceStop");
        QTest::newRow("not reached yet") << QString() << QList<Action>{} << false;
        QTest::newRow("connecting") << "connecting" << QList<Action>{} << false;
        QTest::newRow("offline") << "offline" << QList<Action>{Action::start} << false;
        QTest::newRow("starting") << "starting" << QList<Action>{Action::stop} << false;
        QTest::newRow("running") << "running" << QList<Action>{Action::restart, Action::stop} << false;
        QTest::newRow("stopping") << "stopping" << QList<Action>{Action::kill} << true;
        QTest::newRow("error") << "error" << QList<Action>{} << false;
    }
    void powerButtons() {
        QFETCH(QString, running);
        QFETCH(QList<Action>, enabled);
        QFETCH(bool, forceStop);
        ServerCard *card = cardFor(CloudServerPageFixture::serverJson("s"), [&](cloud::CloudServer &s) {
            if (!running.isEmpty())
                s.setRunningStatus(running);
        });
        ServerPowerButtons *buttons = card->powerButtons();
        QCOMPARE(buttons->button(Action::kill) != nullptr, forceStop);
        QCOMPARE(buttons->button(Action::stop) != nullptr, !forceStop);
        for (Action action : {Action::start, Action::restart, Action::stop, Action::kill}) {
            QWidget *button = buttons->button(action);
            if (!button)
                continue;
            QCOMPARE(button->isEnabled(), enabled.contains(action));
            QCOMPARE(button->cursor().shape(), enabled.contains(action) ? Qt::PointingHandCursor : Qt::ArrowCursor);
            hover(button);
            auto *place = qobject_cast<PopupOverlay *>(button->parentWidget());
            QVERIFY(place);
            QTRY_VERIFY(place->card() && place->card()->isVisible());
            auto *label = place->card()->findChild<QLabel *>();
            QVERIFY(label);
            QCOMPARE(label->text(), ServerPowerButtons::label(action));
            // The label stands above its button.
            const auto inWindow = [this](QWidget *w) { return w->mapTo(f->window.get(), QPoint(0, 0)); };
            QVERIFY(inWindow(label).y() + label->height() <= inWindow(button).y() + button->height() / 2);
            hover(f->window.get(), QPoint(5, 5));
            QTRY_VERIFY(!place->card());
        }
        // A tap on a disabled button reaches nothing under it either.
        f->navigator->paths.clear();
        for (Action action : {Action::start, Action::restart})
            if (!enabled.contains(action))
                QTest::mouseClick(buttons->button(action), Qt::LeftButton);
        QVERIFY(f->navigator->paths.isEmpty());
    }

    // The actions go out on the authenticated console; force stop only after its confirmation; nothing goes
    // out before the console is authenticated.
    void powerActionsReachTheConsole() {
        ServerList *list = openWith({CloudServerPageFixture::serverJson("s1")});
        QVERIFY(list);
        ServerCard *card = list->card("s1");
        QVERIFY(card);
        QTRY_COMPARE(f->daemon.received("auth").size(), 1);
        QCOMPARE(card->chipLabel()->text(), QStringLiteral("正在连接"));
        // Not authenticated yet: even a start that the status allows sends nothing.
        f->app.core->cloudConsoles.applyConsoleEvent(QJsonObject{{"event", "status"}, {"args", QJsonArray{"offline"}}},
                                                     "s1");
        card->refresh();
        QTest::mouseClick(card->powerButtons()->button(Action::start), Qt::LeftButton);

        f->daemon.sendEvent("auth success");
        f->daemon.sendEvent("status", {"stopping"});
        QTRY_COMPARE(card->chipLabel()->text(), QStringLiteral("停止中"));
        QVERIFY(f->daemon.received("set state").isEmpty());

        QWidget *kill = card->powerButtons()->button(Action::kill);
        QVERIFY(kill && kill->isEnabled());
        QTest::mouseClick(kill, Qt::LeftButton);
        ConfirmDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = liveDialog<ConfirmDialog>(f->window->overlayHost())));
        QVERIFY(showsText(dialog, QStringLiteral("强制停止确认")));
        QCOMPARE(dialog->contentLabel()->text(), QStringLiteral("确认强制停止服务器？可能会导致您的游戏回档。"));
        QTRY_VERIFY(dialog->cancelButton()->isVisible());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!liveDialog<ConfirmDialog>(f->window->overlayHost()));
        QTest::mouseClick(kill, Qt::LeftButton);
        QTRY_VERIFY((dialog = liveDialog<ConfirmDialog>(f->window->overlayHost())));
        QTRY_VERIFY(dialog->confirmButton()->isVisible());
        QVERIFY(f->daemon.received("set state").isEmpty());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(f->daemon.received("set state").size(), 1);
        QCOMPARE(f->daemon.received("set state").first().value("args").toArray(), QJsonArray{"kill"});

        f->daemon.sendEvent("status", {"offline"});
        QTRY_VERIFY(card->powerButtons()->isEnabled(Action::start));
        QTest::mouseClick(card->powerButtons()->button(Action::start), Qt::LeftButton);
        QTRY_COMPARE(f->daemon.received("set state").size(), 2);
        QCOMPARE(f->daemon.received("set state").last().value("args").toArray(), QJsonArray{"start"});
    }

    // The force-stop question goes by itself once the server reports it has stopped: there is nothing left to force.
    void theForceStopQuestionGoesWhenTheServerStops() {
        ServerList *list = openWith({CloudServerPageFixture::serverJson("s1")});
        QVERIFY(list);
        ServerCard *card = list->card("s1");
        QTRY_COMPARE(f->daemon.received("auth").size(), 1);
        f->daemon.sendEvent("auth success");
        f->daemon.sendEvent("status", {"stopping"});
        QTRY_COMPARE(card->chipLabel()->text(), QStringLiteral("停止中"));
        QWidget *kill = card->powerButtons()->button(Action::kill);
        QVERIFY(kill && kill->isEnabled());
        QTest::mouseClick(kill, Qt::LeftButton);
        QPointer<ConfirmDialog> dialog;
        QTRY_VERIFY((dialog = liveDialog<ConfirmDialog>(f->window->overlayHost())));
        QTRY_VERIFY(dialog->confirmButton()->isVisible());

        f->daemon.sendEvent("status", {"offline"});
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QTRY_VERIFY(!liveDialog<ConfirmDialog>(f->window->overlayHost()));
        QVERIFY(f->daemon.received("set state").isEmpty());
    }

    // Where a tap on the card leads, by state.
    void enterServer_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("path");
        QTest::newRow("not yet connecting") << "normal" << QString() << QString() << "/cloud-server/manage/s";
        QTest::newRow("connecting") << "normal" << QString() << "connecting"
                                    << "/cloud-server/manage/s";
        QTest::newRow("installing") << "normal"
                                    << "installing" << QString() << "/cloud-server/manage/s";
        QTest::newRow("restoring") << "normal"
                                   << "restore" << QString() << QString();
        QTest::newRow("expired") << "expire"
                                 << "suspended" << QString() << "/cloud-server/manage/s/renewal";
        QTest::newRow("expired, not reached") << "expire" << QString() << QString() << "/cloud-server/manage/s/renewal";
        QTest::newRow("error") << "normal" << QString() << "error"
                               << "/cloud-server/manage/s";
        QTest::newRow("running") << "normal" << QString() << "running"
                                 << "/cloud-server/manage/s";
    }
    void enterServer() {
        QFETCH(QString, state);
        QFETCH(QString, status);
        QFETCH(QString, running);
        QFETCH(QString, path);
        ServerCard *card = cardFor(CloudServerPageFixture::serverJson("s", state), [&](cloud::CloudServer &s) {
            if (!status.isEmpty())
                s.setStatus(status);
            if (!running.isEmpty())
                s.setRunningStatus(running);
        });
        QTest::mouseClick(card->nameLabel(), Qt::LeftButton);
        QCOMPARE(f->navigator->paths, path.isEmpty() ? QStringList() : QStringList{path});
        // The expiry row opens like the rest of the card, on its text and to the right of it.
        QLabel *expiry = card->expiryLabel();
        const QPoint onText(4, expiry->height() / 2);
        const QPoint rightOfText(expiry->width() - 4, expiry->height() / 2);
        QVERIFY(expiry->fontMetrics().horizontalAdvance(shownText(expiry)) < rightOfText.x());
        for (const QPoint &at : {onText, rightOfText}) {
            f->navigator->paths.clear();
            QTest::mouseClick(f->window->windowHandle(), Qt::LeftButton, {}, expiry->mapTo(f->window.get(), at));
            QCOMPARE(f->navigator->paths, path.isEmpty() ? QStringList() : QStringList{path});
        }
        // The address copies instead of opening.
        f->navigator->paths.clear();
        QTest::mouseClick(card->addressLabel(), Qt::LeftButton);
        QVERIFY(f->navigator->paths.isEmpty());
    }

    // A statistics event redraws its card in place: the same widget, the new figures, the legend still open.
    void statisticsUpdateTheCardInPlace() {
        ServerList *list =
            openWith({CloudServerPageFixture::serverJson("s1"), CloudServerPageFixture::serverJson("s2")});
        QVERIFY(list);
        QTRY_COMPARE(f->daemon.received("auth").size(), 2);
        f->daemon.sendEvent("auth success");
        f->daemon.sendEvent("status", {"running"});
        ServerCard *card = list->card("s1");
        QTRY_COMPARE(card->chipLabel()->text(), QStringLiteral("运行中"));
        QCOMPARE(card->usageLabel(1)->text(), QStringLiteral("--"));

        hover(card->chipLabel());
        QTRY_VERIFY(card->legendPopup()->card() && card->legendPopup()->card()->isVisible());
        QWidget *legend = card->legendPopup()->card();
        const QString stats = R"({"memory_bytes":1073741824,"cpu_absolute":42.5,"disk_bytes":2048,"uptime":5000,)"
                              R"("network":{"rx_bytes":1,"tx_bytes":2}})";
        f->daemon.sendEvent("stats", {stats});
        QTRY_COMPARE(card->usageLabel(1)->text(), QStringLiteral("1 GB"));
        QCOMPARE(card->usageLabel(0)->text(), QStringLiteral("42.5%"));
        QCOMPARE(list->card("s1"), card);
        QCOMPARE(list->cards().size(), 2);
        QCOMPARE(card->legendPopup()->card(), legend);
        QVERIFY(legend->isVisible());
    }

    // The pointer resting on the CPU figure keeps its tooltip up, the same bubble, while console lines and new
    // figures stream in; a new plan limit changes its text.
    void cpuTooltipStaysUpWhileFiguresStream() {
        ServerList *list = openWith({CloudServerPageFixture::serverJson("s1")});
        QVERIFY(list);
        QTRY_COMPARE(f->daemon.received("auth").size(), 1);
        f->daemon.sendEvent("auth success");
        f->daemon.sendEvent("status", {"running"});
        ServerCard *card = list->card("s1");
        QTRY_COMPARE(card->chipLabel()->text(), QStringLiteral("运行中"));

        auto *tip = card->usageRow(0)->findChild<CustomTooltip *>();
        QVERIFY(tip);
        hover(card->usageRow(0));
        QTRY_VERIFY(tip->bubble() && tip->bubble()->isVisible());
        const QPointer<QWidget> bubble = tip->bubble();
        QCOMPARE(tip->message(), QStringLiteral("CPU使用率(150%表示1.5核心)"));
        for (int i = 1; i <= 3; ++i) {
            f->daemon.sendEvent("console output", {QStringLiteral("[Server] line %1").arg(i)});
            const QString stats = QStringLiteral(R"({"memory_bytes":%1,"cpu_absolute":%2,"disk_bytes":2048,)"
                                                 R"("uptime":5000,"network":{"rx_bytes":1,"tx_bytes":2}})")
                                      .arg(1048576 * i)
                                      .arg(10 * i);
            f->daemon.sendEvent("stats", {stats});
            QTRY_COMPARE(card->usageLabel(0)->text(), QStringLiteral("%1%").arg(10 * i));
            QVERIFY2(bubble && tip->bubble() == bubble, "the tooltip went and came again");
            QVERIFY(bubble->isVisible());
        }

        // The plan comes with a reloaded list; the console stays open.
        QJsonObject upgraded = CloudServerPageFixture::serverJson("s1");
        upgraded.insert("cpu", 400);
        f->app.core->cloudServers.setServers({cloud::CloudServer::fromJson(upgraded)});
        QTRY_COMPARE(tip->message(), QStringLiteral("CPU使用率(400%表示4核心)"));
        QTRY_VERIFY(tip->bubble() && tip->bubble()->isVisible());
    }

    // Turning the wheel up at the top of the list reloads it once, keeps the open consoles open, and a card
    // opens on the first click right after the list shows.
    void wheelingUpAtTheTopReloadsOnceAndKeepsTheConsoles() {
        const QJsonArray servers{CloudServerPageFixture::serverJson("s1"), CloudServerPageFixture::serverJson("s2")};
        f->expectLoads(QList<QJsonArray>(10, servers));
        ServerList *list = f->openPage()->serverList();
        QTRY_COMPARE(f->fetches, 1);
        f->gates[0]->release();
        QTRY_COMPARE(list->view(), ServerList::View::list);
        ServerCard *card = list->card("s1");
        QVERIFY(card && card->isVisible());
        QTest::mouseClick(card->nameLabel(), Qt::LeftButton);
        QCOMPARE(f->navigator->paths, QStringList{"/cloud-server/manage/s1"});

        QTRY_COMPARE(f->daemon.received("auth").size(), 2);
        f->daemon.sendEvent("auth success");
        f->daemon.sendEvent("status", {"running"});
        QTRY_COMPARE(list->card("s1")->chipLabel()->text(), QStringLiteral("运行中"));
        QTRY_COMPARE(list->card("s2")->chipLabel()->text(), QStringLiteral("运行中"));
        QCOMPARE(f->daemon.connectionCount(), 2);

        QWidget *viewport = list->scrollArea()->viewport();
        const QPoint at = viewport->rect().center();
        for (int notch = 0; notch < 8; ++notch) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        QTRY_COMPARE(f->fetches, 2);
        QTRY_COMPARE(list->view(), ServerList::View::loading);
        f->gates[1]->release();
        QTRY_COMPARE(list->view(), ServerList::View::list);
        // A reload asked for while one ran would have started by now.
        QCoreApplication::processEvents();
        QCOMPARE(f->fetches, 2);
        QCOMPARE(f->daemon.received("auth").size(), 2);
        QCOMPARE(f->daemon.connectionCount(), 2);
        QCOMPARE(list->card("s1")->chipLabel()->text(), QStringLiteral("运行中"));
        // Still live: a status change reaches the card.
        f->daemon.sendEvent("status", {"stopping"});
        QTRY_COMPARE(list->card("s1")->chipLabel()->text(), QStringLiteral("停止中"));
    }

    // A flick of eight notches at the top is one pull, also when each reload ends before the next notch: one
    // reload, one new connection for each console that never authenticated. A pull after a pause reloads again.
    void aFlickOfNotchesIsOnePull() {
        const QJsonArray servers{CloudServerPageFixture::serverJson("s1"), CloudServerPageFixture::serverJson("s2")};
        f->expectLoads(QList<QJsonArray>(10, servers));
        ServerList *list = f->openPage()->serverList();
        QTRY_COMPARE(f->fetches, 1);
        f->gates[0]->release();
        QTRY_COMPARE(list->view(), ServerList::View::list);
        QTRY_COMPARE(f->daemon.received("auth").size(), 2);
        auto *pull = list->scrollArea()->findChild<PullToRefresh *>();
        QVERIFY(pull);
        qint64 now = 0;
        pull->setClock([&now] { return now; });

        QWidget *viewport = list->scrollArea()->viewport();
        const QPoint at = viewport->rect().center();
        int released = 1;
        const auto notch = [&] {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            // A reload it started ends before the next notch.
            for (; released < f->fetches; ++released)
                f->gates[size_t(released)]->release();
            QTRY_VERIFY(!f->app.core->serverList.isRunning());
            QTRY_COMPARE(list->view(), ServerList::View::list);
        };
        for (int i = 0; i < 8; ++i) {
            now += 120;
            notch();
        }
        QCOMPARE(f->fetches, 2);
        QTRY_COMPARE(f->daemon.received("auth").size(), 4);
        QCoreApplication::processEvents();
        QCOMPARE(f->daemon.received("auth").size(), 4);

        now += PullToRefresh::kGestureGapMs;
        notch();
        QCOMPARE(f->fetches, 3);
        QTRY_COMPARE(f->daemon.received("auth").size(), 6);
    }

    // Notches that come while the pull's reload still runs belong to that pull, though they fall on the placeholder
    // shown meanwhile and come slower than a flick: the list reloads once.
    void notchesDuringThePullsReloadBelongToIt() {
        const QJsonArray servers{CloudServerPageFixture::serverJson("s1"), CloudServerPageFixture::serverJson("s2")};
        f->expectLoads(QList<QJsonArray>(10, servers));
        ServerList *list = f->openPage()->serverList();
        QTRY_COMPARE(f->fetches, 1);
        f->gates[0]->release();
        QTRY_COMPARE(list->view(), ServerList::View::list);
        auto *pull = list->scrollArea()->findChild<PullToRefresh *>();
        QVERIFY(pull);
        qint64 now = 0;
        pull->setClock([&now] { return now; });
        // As the window delivers a turn: to the widget under the pointer, then up its parents.
        const auto notch = [list] {
            QWidget *window = list->window();
            test::wheelAt(window, list->mapTo(window, list->rect().center()), 120);
        };
        notch();
        QTRY_COMPARE(f->fetches, 2);
        QTRY_COMPARE(list->view(), ServerList::View::loading);
        for (int i = 0; i < 3; ++i) {
            now += PullToRefresh::kGestureGapMs + 100;
            notch();
        }
        f->gates[1]->release();
        QTRY_COMPARE(list->view(), ServerList::View::list);
        now += PullToRefresh::kGestureGapMs / 2;
        notch();
        QCoreApplication::processEvents();
        QCOMPARE(f->fetches, 2);
        // A pull after a pause reloads again.
        now += PullToRefresh::kGestureGapMs;
        notch();
        QTRY_COMPARE(f->fetches, 3);
    }

    // An expired server's chip turns red with its border once the connecting reaches it.
    // The game's picture is handed to the card at the sizes it shows it, behind the card and as its thumbnail:
    // never whole, to be scaled at every paint.
    void theGamePictureIsHeldAtTheSizesItIsShown() {
        f->server.setReply("GET", "/pictures/game.png",
                           FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(f->server.origin() + "/pictures/game.png");
        const DeliveredSizes delivered(f->app.cloudServers().images, address);
        QJsonObject json = CloudServerPageFixture::serverJson("s1");
        json["nest"] = QJsonObject{{"id", 1}, {"description", "方块世界"}, {"image", address.toString()}};
        ServerList *list = openWith({json});
        QVERIFY(list);
        ServerCard *card = list->card("s1");
        QVERIFY(card);
        auto *thumb = card->findChild<QWidget *>("serverThumbnail");
        QVERIFY(thumb);
        QTRY_VERIFY(thumb->isVisible());
        QTRY_COMPARE(thumb->grab().toImage().pixelColor(thumb->rect().center()), QColor(Qt::darkGreen));
        QTRY_VERIFY(delivered.sizes().size() >= 2); // behind the card and the thumbnail
        const qreal dpr = card->devicePixelRatioF();
        QVERIFY2(delivered.beyond(card->size(), dpr).isEmpty(), qPrintable(delivered.beyond(card->size(), dpr)));
        QVERIFY(std::any_of(delivered.sizes().cbegin(), delivered.sizes().cend(), [&](QSize size) {
            return size.width() <= qCeil(thumb->width() * dpr) && size.height() <= qCeil(thumb->height() * dpr);
        }));
    }

    void anExpiredServersChipTurnsRed() {
        ServerList *list = openWith(
            {CloudServerPageFixture::serverJson("n1"), CloudServerPageFixture::serverJson("e1", "expire", -3)});
        QVERIFY(list);
        ServerCard *card = list->card("e1");
        QTRY_COMPARE(card->chipLabel()->text(), QStringLiteral("已过期"));
        const QColor red = card->server()->displayColor();
        QCOMPARE(red, *card->server()->statusColor());
        QTRY_COMPARE(card->chipLabel()->palette().color(QPalette::WindowText), red);
    }

    // A copied address is confirmed by a toast.
    void addressCopies() {
        ServerCard *card = cardFor(CloudServerPageFixture::serverJson("s"));
        QTest::mouseClick(card->addressLabel(), Qt::LeftButton);
        QCOMPARE(f->copied, QStringList{"127.0.0.5:25565"});
        QCOMPARE(f->toasts->texts(ToastType::success), QStringList{"地址已复制到剪贴板"});
    }

    void columnActions() {
        CloudServerPage *page = openWith({}) ? f->page : nullptr;
        QVERIFY(page);
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        QCOMPARE(f->navigator->paths, QStringList{"/cloud-server/select-game"});
        QTest::mouseClick(page->uploadButton(), Qt::LeftButton);
        QCOMPARE(f->toasts->texts(ToastType::success), QStringList{"上传整合包功能开发中..."});
        QCOMPARE(page->width() >= CloudServerPage::kColumnWidth, true);
    }

    // The list placeholder and the error view in both themes, under tests/gallery/.
    void galleryOfTheListStates() {
        f->expectLoads({{}, {}});
        ServerList *list = f->openPage()->serverList();
        QTRY_COMPARE(f->fetches, 1);
        QTRY_COMPARE(list->view(), ServerList::View::loading);
        QVERIFY(f->shoot("cloud_server_list_loading"));
        f->gates[0]->fail();
        QTRY_COMPARE(list->view(), ServerList::View::error);
        QVERIFY(f->shoot("cloud_server_list_error"));
    }
};

KIVO_TEST(TestCloudServerPage)
#include "test_cloud_server_page.moc"
