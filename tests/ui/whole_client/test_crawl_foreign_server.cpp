#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "routes/app_routes.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over every page of a server's management for a server that is not the member's.
class TestCrawlForeignServer : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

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

    void pages_data() {
        QTest::addColumn<QString>("location");
        for (const AppRoutes::ManagePage &page : AppRoutes::managePages())
            QTest::newRow(qPrintable(page.name)) << QStringLiteral("/cloud-server/manage/s1/") + page.name;
    }
    void pages() {
        QFETCH(QString, location);
        crawler->crawl(crawler->route(location));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlForeignServer)
#include "test_crawl_foreign_server.moc"
