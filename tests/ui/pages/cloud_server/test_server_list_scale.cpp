#include "closing_listener.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "ui/pages/cloud_server/cloud_server_page_fixture.h"
#include "ui/whole_client/key_walk.h"
#include "ui/window_input.h"

#include "cloud_server/server_list/server_card.h"
#include "cloud_server/server_list/server_list.h"
#include "cloud_server/widgets/server_power_buttons.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "terminal/terminal_model.h"
#include "views/elided_label.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace kivo;
using namespace kivo::test;
using Action = ServerPowerButtons::Action;

namespace {

QJsonArray servers(int count, const QString &state = QStringLiteral("normal")) {
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(CloudServerPageFixture::serverJson(QStringLiteral("s%1").arg(i), state));
    return out;
}

// The rectangle of a widget in `in`'s coordinates.
QRect rectIn(const QWidget *w, const QWidget *in) { return {w->mapTo(in, QPoint(0, 0)), w->size()}; }

} // namespace

// The home page's list with many servers, long texts and the keyboard, in the main window.
class TestServerListScale : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudServerPageFixture> f;

    ServerList *openWith(const QJsonArray &list) {
        f->expectLoads({list});
        ServerList *shown = f->openPage()->serverList();
        if (!QTest::qWaitFor([&] { return f->fetches == 1; }, kWaitBoundMs))
            return nullptr;
        f->gates[0]->release();
        if (!QTest::qWaitFor([&] { return shown->view() == ServerList::View::list; }, kWaitBoundMs))
            return nullptr;
        return shown;
    }
    // The card drawn at a height of the list's view, and the server it shows.
    static ServerCard *cardAt(ServerList *list, int y) {
        QWidget *view = list->scrollArea()->viewport();
        for (ServerCard *c : list->cards())
            if (c->isVisible() && rectIn(c, view).contains(QPoint(view->width() / 2, y)))
                return c;
        return nullptr;
    }
    static QString shownId(ServerCard *card) { return card ? card->server()->id : QStringLiteral("(none)"); }
    // The card has the focus and lies whole in the list's view.
    static bool focusedAndShown(ServerList *list, const QString &id) {
        ServerCard *c = list->card(id);
        QWidget *view = list->scrollArea()->viewport();
        return c && c->hasFocus() && c->isVisible() && view->rect().contains(rectIn(c, view));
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

    // Thirty thousand servers make a screenful of cards or so; the wheel shows the servers further down in them.
    void aLongListMakesCardsForTheViewOnly() {
        // Expired servers get no console, so the test does not open thirty thousand.
        ServerList *list = openWith(servers(30000, QStringLiteral("expire")));
        QVERIFY(list);
        QWidget *view = list->scrollArea()->viewport();
        QTRY_VERIFY(cardAt(list, 20));
        QCOMPARE(shownId(cardAt(list, 20)), QStringLiteral("s0"));
        const int cardHeight = list->cards().first()->height();
        const int inView = view->height() / cardHeight + 2;
        QVERIFY2(list->cards().size() <= 3 * inView, qPrintable(QString::number(list->cards().size())));

        // A notch moves the list by one card.
        QWidget *window = list->window();
        for (int notch = 0; notch < 7; ++notch)
            wheelAt(window, view->mapTo(window, view->rect().center()), -120);
        QTRY_COMPARE(shownId(cardAt(list, cardHeight / 2)), QStringLiteral("s7"));
        QCOMPARE(cardAt(list, cardHeight / 2)->nameLabel()->isVisible(), true);
        QCOMPARE(static_cast<ElidedLabel *>(cardAt(list, cardHeight / 2)->nameLabel())->fullText(),
                 QStringLiteral("服务器 s7"));

        // The far end by the bar, then by the keys: still a screenful of cards, the right ones.
        list->scrollArea()->verticalScrollBar()->setValue(list->scrollArea()->verticalScrollBar()->maximum());
        QTRY_COMPARE(shownId(cardAt(list, view->height() - cardHeight / 2)), QStringLiteral("s29999"));
        QVERIFY(list->cards().size() <= 3 * inView);
        ServerCard *last = list->card(QStringLiteral("s29999"));
        last->setFocus(Qt::TabFocusReason);
        QTest::keyClick(last, Qt::Key_Home);
        QTRY_VERIFY(focusedAndShown(list, QStringLiteral("s0")));
        QVERIFY(list->cards().size() <= 3 * inView);
    }

    // The arrows move the focus from card to card, scrolling the list; Enter and Space open the focused server,
    // an expired one on its renewal; Tab goes on to the card's address, whose Enter copies it.
    void keysOpenTheServers_data() {
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("path");
        QTest::newRow("Enter") << 12 << int(Qt::Key_Return) << QStringLiteral("/cloud-server/manage/s12");
        QTest::newRow("Space") << 3 << int(Qt::Key_Space) << QStringLiteral("/cloud-server/manage/s3");
        QTest::newRow("expired") << 17 << int(Qt::Key_Enter) << QStringLiteral("/cloud-server/manage/s17/renewal");
    }
    void keysOpenTheServers() {
        QFETCH(int, downs);
        QFETCH(int, key);
        QFETCH(QString, path);
        QJsonArray list = servers(24);
        list[17] = CloudServerPageFixture::serverJson(QStringLiteral("s17"), QStringLiteral("expire"));
        ServerList *shown = openWith(list);
        QVERIFY(shown);
        f->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
        KeyWalk keys(f->window.get());
        const QString problem =
            keys.tabUntil([](QWidget *w) { return w->objectName() == QStringLiteral("serverCard_s0"); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (int i = 1; i <= downs; ++i) {
            keys.press(Qt::Key_Down);
            QVERIFY2(focusedAndShown(shown, QStringLiteral("s%1").arg(i)),
                     qPrintable(KeyWalk::describe(KeyWalk::focus())));
        }
        keys.press(Qt::Key_Up);
        keys.press(Qt::Key_Down);
        QVERIFY(focusedAndShown(shown, QStringLiteral("s%1").arg(downs)));
        keys.press(Qt::Key(key));
        QCOMPARE(f->navigator->paths, QStringList{path});

        ServerCard *card = shown->card(QStringLiteral("s%1").arg(downs));
        keys.press(Qt::Key_Tab);
        QCOMPARE(KeyWalk::focus(), card->addressControl());
        QVERIFY(keys.focusShownProblem().isEmpty());
        keys.press(Qt::Key_Return);
        QCOMPARE(f->copied, QStringList{"127.0.0.5:25565"});
        QCOMPARE(f->navigator->paths.size(), 1);
    }

    // A card shows its server's live state whenever it comes into view, also after the events came.
    void cardsInViewFollowTheConsoles() {
        constexpr int kCount = 40;
        ServerList *list = openWith(servers(kCount));
        QVERIFY(list);
        QTRY_COMPARE_WITH_TIMEOUT(f->daemon.received("auth").size(), kCount, kWaitBoundMs);
        f->daemon.sendEvent("auth success");
        f->daemon.sendEvent("status", {"running"});
        ServerCard *first = list->card(QStringLiteral("s0"));
        QTRY_COMPARE(first->chipLabel()->text(), QStringLiteral("运行中"));
        // Each console gets the event on its own connection: the last card comes into view once its record has it.
        const CloudServerStore &store = f->app.core->cloudServers;
        QTRY_COMPARE_WITH_TIMEOUT(store.getServerById(QStringLiteral("s39"))->getDisplayStatusTitle(),
                                  QStringLiteral("运行中"), kWaitBoundMs);
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_End);
        QTRY_VERIFY(focusedAndShown(list, QStringLiteral("s39")));
        ServerCard *last = list->card(QStringLiteral("s39"));
        QCOMPARE(last->chipLabel()->text(), QStringLiteral("运行中"));
        QVERIFY(last->powerButtons()->isEnabled(Action::stop));
        f->daemon.sendEvent("status", {"stopping"});
        QTRY_COMPARE(last->chipLabel()->text(), QStringLiteral("停止中"));
        // Tab reaches the power buttons of the card in view; Enter presses them.
        KeyWalk keys(f->window.get());
        const QString problem = keys.tabTo(last->powerButtons()->button(Action::kill));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A list too long to hold a console per server asks for the consoles of the servers with cards only: those
    // the member sees, and those a screen away. Scrolling to the far end asks for the cards there, not for the
    // servers scrolled past, and no more consoles stay open than the bound.
    void aLongListOpensTheConsolesOfItsCardsOnly() {
        constexpr int kCount = 3000;
        ServerList *list = openWith(servers(kCount));
        QVERIFY(list);
        const auto asked = [this] {
            QSet<QString> ids;
            for (const RecordedRequest &request : f->server.requests())
                if (request.path.startsWith(QLatin1String("/servers/getWebsocket/")))
                    ids.insert(request.path.section(QLatin1Char('/'), -1));
            return ids;
        };
        const auto carded = [list] {
            QSet<QString> ids;
            for (ServerCard *card : list->cards())
                ids.insert(card->server()->id);
            return ids;
        };
        QTRY_VERIFY(!list->cards().isEmpty());
        const QSet<QString> first = carded();
        QTRY_COMPARE(asked(), first);
        QTRY_COMPARE(f->daemon.received("auth").size(), first.size());

        list->scrollArea()->verticalScrollBar()->setValue(list->scrollArea()->verticalScrollBar()->maximum());
        QTRY_VERIFY(list->card(QStringLiteral("s%1").arg(kCount - 1)));
        const QSet<QString> last = carded();
        QTRY_COMPARE(asked(), first + last);
        QVERIFY(!asked().contains(QStringLiteral("s%1").arg(kCount / 2)));
        QTRY_VERIFY(f->daemon.received("auth").size() == first.size() + last.size());
        QVERIFY(f->daemon.connectionCount() <= CloudServerWebSocketService::kMaxOpenConsoles);
        // The cards at the end show their consoles' state as any card does.
        f->daemon.sendEvent("auth success");
        f->daemon.sendEvent("status", {"running"});
        QTRY_COMPARE(list->card(QStringLiteral("s%1").arg(kCount - 1))->chipLabel()->text(), QStringLiteral("运行中"));
    }

    // Scrolled end to end, a long list whose consoles all fail keeps a console screen (a few hundred kilobytes
    // each) for the servers it shows only, not for every server it showed; a shown one still has its red line.
    void aLongListScrolledEndToEndKeepsTheConsoleScreensOfItsCardsOnly() {
        // Held by the server's answer, which may come after the test.
        auto closing = std::make_shared<ClosingListener>();
        QVERIFY(closing->listen());
        f->server.setFallback([closing](const RecordedRequest &request) {
            if (request.path.startsWith(QLatin1String("/servers/getWebsocket/")))
                return FakeReply::ok(QJsonObject{{"socket", closing->url()}, {"token", "t"}});
            return FakeReply::fail(404, QStringLiteral("no such path"));
        });
        constexpr int kCount = CloudServerWebSocketService::kOpenEveryConsoleUpTo * 5;
        ServerList *list = openWith(servers(kCount));
        QVERIFY(list);
        CloudServerStore &store = f->app.core->cloudServers;
        const auto allFailed = [list, &store] {
            const QList<ServerCard *> cards = list->cards();
            return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [&store](ServerCard *card) {
                const auto record = store.getServerById(card->server()->id);
                return record && record->runningStatus == std::optional<QString>(QStringLiteral("error"));
            });
        };
        QScrollBar *bar = list->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(allFailed());
        // The most screens held beyond the cards made, at any step; a console still being opened may fail after
        // its card went.
        int mostBeyond = 0;
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            QTRY_VERIFY(allFailed());
            mostBeyond = qMax(mostBeyond, store.consoleCount() - int(list->cards().size()));
        }
        QVERIFY(list->card(QStringLiteral("s%1").arg(kCount - 1)));
        QVERIFY2(mostBeyond <= CloudServerWebSocketService::kMaxTicketsAtOnce, qPrintable(QString::number(mostBeyond)));
        const TerminalModel *last = store.terminal(QStringLiteral("s%1").arg(kCount - 1));
        QVERIFY(last);
        bool redLine = false;
        for (int row = 0; row < last->rowCount(); ++row)
            redLine = redLine || last->rowText(row).startsWith(QStringLiteral("连接错误: "));
        QVERIFY(redLine);
    }

    // A name and an address of four hundred digits are cut where they stand: the card keeps its height, and its
    // chip, power buttons and usage rows stay on it and in the window.
    void longTextsAreCutOnTheCard() {
        QJsonObject huge = CloudServerPageFixture::serverJson(QStringLiteral("long"));
        huge.insert("name", QString(400, QLatin1Char('9')));
        huge.insert("addrPort", QStringLiteral("127.0.0.5:") + QString(400, QLatin1Char('7')));
        ServerList *list = openWith({CloudServerPageFixture::serverJson(QStringLiteral("short")), huge});
        QVERIFY(list);
        ServerCard *shortCard = list->card(QStringLiteral("short"));
        ServerCard *longCard = list->card(QStringLiteral("long"));
        QTRY_VERIFY(longCard && longCard->isVisible());
        QCOMPARE(longCard->height(), shortCard->height());
        QWidget *window = f->window.get();
        const QRect card = rectIn(longCard, window);
        QVERIFY(window->rect().contains(card));
        const QList<QWidget *> parts{longCard->chipLabel(), longCard->powerButtons(), longCard->usageRow(0),
                                     longCard->usageRow(2), longCard->nameLabel(),    longCard->addressLabel()};
        for (QWidget *part : parts)
            QVERIFY2(card.contains(rectIn(part, window)), qPrintable(part->objectName()));
        QCOMPARE(rectIn(longCard->chipLabel(), window).top(),
                 rectIn(shortCard->chipLabel(), window).top() + longCard->y() - shortCard->y());
        for (QLabel *text : {static_cast<QLabel *>(longCard->nameLabel()), longCard->addressLabel()})
            QVERIFY2(text->text().endsWith(QChar(0x2026)), qPrintable(text->text()));
        // Hovering shows the whole name.
        QCOMPARE(static_cast<ElidedLabel *>(longCard->nameLabel())->fullText(), QString(400, QLatin1Char('9')));
    }
};

KIVO_TEST(TestServerListScale)
#include "test_server_list_scale.moc"
