#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "routes/app_routes.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the rented servers outside their management: the home page with the member's servers,
// buying one (the game, then its package and the order), and renewing and upgrading one. A server that is not
// the member's shows on every page of the management as well.
class TestCrawlCloudServers : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
        // The member comes to a server's pages from the home page, which loads the servers.
        ui.router->go(QStringLiteral("/cloud-server"));
        QTRY_VERIFY(ui.app.core->cloudServers.getServerById(QStringLiteral("cs-1001")));
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    // The servers' area around its pages is crawled once, on the home page.
    void home() {
        ClientCrawler *c = crawler.get();
        crawler->crawl(crawler->route(QStringLiteral("/cloud-server"), {}, [c] { return c->routeArea(); }));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void pages_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("select-game") << QStringLiteral("/cloud-server/select-game");
        QTest::newRow("select-package") << QStringLiteral("/cloud-server/select-package/g1/方块世界");
        // Running, expired long ago, and bought for good.
        QTest::newRow("renewal") << QStringLiteral("/cloud-server/manage/cs-1002/renewal");
        QTest::newRow("renewal, expired") << QStringLiteral("/cloud-server/manage/cs-1004/renewal");
        QTest::newRow("upgrade") << QStringLiteral("/cloud-server/manage/cs-1002/upgrade");
        QTest::newRow("upgrade, permanent") << QStringLiteral("/cloud-server/manage/cs-1005/upgrade");
        for (const AppRoutes::ManagePage &page : AppRoutes::managePages())
            QTest::newRow(qPrintable(QStringLiteral("not the member's: ") + page.name))
                << QStringLiteral("/cloud-server/manage/s1/") + page.name;
    }
    void pages() {
        QFETCH(QString, location);
        crawler->crawl(crawler->route(location));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlCloudServers)
#include "test_crawl_cloud_servers.moc"
