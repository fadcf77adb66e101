#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/cloud_crawl_test.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over how the member's servers are set up: the launch and game settings, the reinstallation and
// the tutorial, on a server from a deployment package and on one from a mod pack.
class TestCrawlServerSetup : public CloudCrawlTest {
    Q_OBJECT

private slots:

    void pages_data() {
        QTest::addColumn<QString>("location");
        for (const char *page : {"launch-settings", "game-settings", "reinstall", "tutorial"})
            QTest::newRow(page) << QStringLiteral("/cloud-server/manage/cs-1001/") + QLatin1String(page);
        QTest::newRow("reinstall, mod pack") << QStringLiteral("/cloud-server/manage/cs-1005/reinstall");
    }
    void pages() {
        QFETCH(QString, location);
        crawler->crawl(crawler->route(location));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlServerSetup)
#include "test_crawl_server_setup.moc"
