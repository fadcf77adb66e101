#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/pages/chat/chat_paging.h"
#include "ui/whole_client/client_crawler.h"

#include "api/game/game_rooms_api.h"
#include "pages/friend/session_item_page.h"
#include "routes/app_router.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over what the member reads in conversations: each kind of message text right-clicked in a
// conversation with a friend, in a server's text channel and in a game room's chat; a long conversation wheeled
// back to its first message.
class TestCrawlConversations : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        // The hour at which the friend's conversation has a midnight between its first two pages.
        ui.now = DevServerWindow::todayAt(QTime(1, 10));
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
        // The first demo room: another member's, without a password; joined as the room list would.
        await(
            GameRoomsApi(ui.app.core->api).joinRoom(QStringLiteral("room-1"), QStringLiteral("z-demo"), std::nullopt));
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    void messageText_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("friend") << QStringLiteral("/friend/session-item/s-ake");
        QTest::newRow("text channel") << QStringLiteral("/channel/20001/30002");
        QTest::newRow("room chat") << QStringLiteral("/games/room-detail/room-1");
    }
    void messageText() {
        QFETCH(QString, location);
        crawler->crawlTexts(crawler->route(location));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A conversation of three pages read back to its start by the wheel alone.
    void wheelReachesTheOldestMessage() {
        const CrawlPlace place = crawler->route(QStringLiteral("/friend/session-item/s-ake"));
        QVERIFY(crawler->visit(place));
        auto *page = qobject_cast<SessionItemPage *>(ui.router->currentPage());
        QVERIFY(page);
        // The history comes with the conversation, which the page may still be reading.
        QTRY_VERIFY(page->chat());
        ChatWidget *chat = page->chat();
        QTRY_VERIFY(chat->isVisible() && chat->history()->isLaidOut() && !chat->state().messages.isEmpty());
        QVERIFY(chat->state().hasMore);
        const QString fault = wheelChatToOldest(chat);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(chat->showsHeader());
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlConversations)
#include "test_crawl_conversations.moc"
