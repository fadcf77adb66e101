#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "api/game/game_rooms_api.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the games tab: the hot games with the class bar, a class, a game's rooms and a room.
class TestCrawlGames : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    void crawl(const CrawlPlace &place) {
        crawler->crawl(place);
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    // With the class bar of the games shell around it.
    void hotGames() {
        ClientCrawler *c = crawler.get();
        crawl(crawler->route(QStringLiteral("/games/hot-game"), QVariantMap{{"className", QStringLiteral("热门游戏")}},
                             [c] { return c->routeArea(); }));
    }
    void gameClass() {
        crawl(crawler->route(QStringLiteral("/games/c2"), QVariantMap{{"className", QStringLiteral("生存建造")}}));
    }
    void roomList() {
        crawl(crawler->route(QStringLiteral("/games/rooms/1"),
                             QVariantMap{{"gameTitle", QStringLiteral("方块世界")},
                                         {"gameClassId", "hot-game"},
                                         {"gameClassName", QStringLiteral("热门游戏")}}));
    }
    // The first demo room: another member's, without a password; joined as the room list would.
    void room() {
        await(
            GameRoomsApi(ui.app.core->api).joinRoom(QStringLiteral("room-1"), QStringLiteral("z-demo"), std::nullopt));
        crawl(crawler->route(QStringLiteral("/games/room-detail/room-1")));
    }
};

KIVO_TEST(TestCrawlGames)
#include "test_crawl_games.moc"
