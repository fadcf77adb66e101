#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the community servers: the hot servers and every channel of the member's servers, each
// server once with its channel tree and header around the channel.
class TestCrawlChannels : public QObject {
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

    void hotServers() {
        crawler->crawl(crawler->route(QStringLiteral("/hot-channel")));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void channels_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("withServer");
        // The member owns the first server; the other two are someone else's.
        QTest::newRow("own server") << QStringLiteral("/channel/20001/30002") << true;
        QTest::newRow("own server, welcome") << QStringLiteral("/channel/20001/30001") << false;
        QTest::newRow("second server") << QStringLiteral("/channel/20002/30011") << true;
        QTest::newRow("third server") << QStringLiteral("/channel/20003/30021") << true;
    }
    void channels() {
        QFETCH(QString, location);
        QFETCH(bool, withServer);
        ClientCrawler *c = crawler.get();
        crawler->crawl(crawler->route(
            location, {}, withServer ? std::function<QWidgetList()>([c] { return c->routeArea(); }) : nullptr));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlChannels)
#include "test_crawl_channels.moc"
