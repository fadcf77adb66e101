#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "routes/app_routes.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the store with the wallet, the virtual network page and the rented servers' pages.
class TestCrawlStore : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    void crawlPage(const QString &location) {
        crawler->crawl(crawler->route(location));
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

    void store() { crawlPage(QStringLiteral("/store")); }
    void virtualNetwork() { crawlPage(QStringLiteral("/frp")); }

    void cloudServers_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("servers") << QStringLiteral("/cloud-server");
        QTest::newRow("select-game") << QStringLiteral("/cloud-server/select-game");
        QTest::newRow("select-package") << QStringLiteral("/cloud-server/select-package/g1/方块世界");
        for (const AppRoutes::ManagePage &page : AppRoutes::managePages())
            QTest::newRow(qPrintable(page.name)) << QStringLiteral("/cloud-server/manage/s1/") + page.name;
    }
    void cloudServers() {
        QFETCH(QString, location);
        crawlPage(location);
    }
};

KIVO_TEST(TestCrawlStore)
#include "test_crawl_store.moc"
