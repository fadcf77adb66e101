#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_fail_next.h"
#include "ui/dev_server_window.h"
#include "ui/pages/chat/chat_paging.h"

#include "api/game/game_rooms_api.h"
#include "pages/channel/text_channel_page.h"
#include "pages/friend/session_item_page.h"
#include "pages/game/room/room_detail_page.h"
#include "routes/app_router.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The demo conversations read back to their first message by the wheel, in the signed-in window, with the
// development server's clock (and the client's) fixed at several hours of a day: where its midnights fall among
// the pages changes with the hour, and no page that comes, or fails, may move what the member reads.
class TestChatWindowHours : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServerWindow> ui;

    template <typename Page> ChatWidget *open(const QString &location) {
        ui->router->go(location);
        Page *page = nullptr;
        const auto ready = [&] {
            page = qobject_cast<Page *>(ui->router->currentPage());
            return page && page->chat() && page->chat()->isVisible() && !page->messages().isEmpty() &&
                   page->chat()->history()->isLaidOut() && !page->chat()->history()->hasIdleWork();
        };
        return QTest::qWaitFor(ready, kWaitBoundMs) ? page->chat() : nullptr;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
    }
    void cleanup() {
        if (ui)
            ui->stop();
        ui.reset();
    }

    void wheelReadsEachConversationBackInPlace_data() {
        QTest::addColumn<QTime>("now");
        QTest::newRow("00:14") << QTime(0, 14);  // the friend's newest page starts the day before
        QTest::newRow("01:10") << QTime(1, 10);  // a midnight between the friend's first two pages; the room's
                                                 // lines cross midnight
        QTest::newRow("12:00") << QTime(12, 0);  // nothing near midnight but the friend's older days
        QTest::newRow("23:30") << QTime(23, 30); // the channel's lines cross midnight
        QTest::newRow("23:59") << QTime(23, 59); // the friend's newest lines close a day
    }
    void wheelReadsEachConversationBackInPlace() {
        QFETCH(QTime, now);
        ui = std::make_unique<DevServerWindow>();
        ui->now = DevServerWindow::todayAt(now);
        QVERIFY(ui->start());
        ui->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui->window.get()));

        // The friend's conversation, its second page failing twice on the way.
        ChatWidget *chat = open<SessionItemPage>(QStringLiteral("/friend/session-item/s-ake"));
        QVERIFY(chat);
        QTRY_COMPARE(chat->history()->verticalScrollBar()->value(), chat->history()->verticalScrollBar()->maximum());
        const QString origin = ui->app.core->api.baseUrl().chopped(4);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(await(failNext(origin, QStringLiteral("/friendRecord/getFriendRecord"))), 200);
        QString fault = wheelChatToOldest(chat, 600);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("friend: ") + fault));
        QVERIFY(chat->showsHeader());

        chat = open<TextChannelPage>(QStringLiteral("/channel/20001/30002"));
        QVERIFY(chat);
        fault = wheelChatToOldest(chat, 600);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("channel: ") + fault));

        // Another member's room, which has been talking for two hours when the member joins.
        await(
            GameRoomsApi(ui->app.core->api).joinRoom(QStringLiteral("room-1"), QStringLiteral("z-demo"), std::nullopt));
        chat = open<RoomDetailPage>(QStringLiteral("/games/room-detail/room-1"));
        QVERIFY(chat);
        fault = wheelChatToOldest(chat, 600);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("room: ") + fault));
    }
};

KIVO_TEST(TestChatWindowHours)
#include "test_chat_window_hours.moc"
