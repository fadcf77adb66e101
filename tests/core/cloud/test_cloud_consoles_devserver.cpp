#include "dev_server_account.h"
#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/cloud/servers_api.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "terminal/terminal_model.h"

#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

// Whether any cell the console shows has a colour of its own: the daemon's output is ANSI-coloured.
bool showsColouredText(const TerminalModel &terminal) {
    for (int r = 0; r < terminal.rowCount(); ++r)
        for (const TerminalCell &cell : terminal.row(r))
            if (cell.foreground.isValid() && !cell.text.trimmed().isEmpty())
                return true;
    return false;
}

} // namespace

// The client's console connections against the development server: the demo account's list as the
// home page loads it, every server reaching the state of its demo data, a start, statistics, a token
// renewal and the server whose console nothing answers.
class TestCloudConsolesDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;
    std::unique_ptr<DevServerAccount> demo;
    std::unique_ptr<CloudServerStore> store;
    std::unique_ptr<CloudServerWebSocketService> consoles;

    CloudServerConstPtr server(const QString &id) const { return store->getServerById(id); }
    const TerminalModel *terminal(const QString &id) const { return store->terminal(id); }
    QString title(const QString &id) const {
        const CloudServerConstPtr s = server(id);
        return s ? s->getDisplayStatusTitle() : QString();
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
        demo = std::make_unique<DevServerAccount>(origin + "/api");
        store = std::make_unique<CloudServerStore>();
        consoles = std::make_unique<CloudServerWebSocketService>(demo->api, *store);
        store->attach(*consoles);
        consoles->setStatsIntervalMs(300);
        store->setServers(await(ServersApi(demo->api).getMyServers()));
        QCOMPARE(store->servers().size(), 6);
    }
    void cleanupTestCase() {
        consoles.reset();
        store.reset();
        demo.reset();
        devServer.stop();
    }

    void everyServerReachesItsState_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::newRow("running") << "cs-1001"
                                 << "运行中";
        QTest::newRow("stopped") << "cs-1002"
                                 << "已停止";
        QTest::newRow("installing") << "cs-1003"
                                    << "安装中";
        QTest::newRow("expired") << "cs-1004"
                                 << "已过期";
        QTest::newRow("from a mod pack, running") << "cs-1005"
                                                  << "运行中";
        QTest::newRow("nothing answers its console") << "cs-1006"
                                                     << "无法连接，我们正在修复中...";
    }
    void everyServerReachesItsState() {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QTRY_COMPARE(this->title(id), title);
        if (id == QLatin1String("cs-1006")) {
            QCOMPARE(server(id)->runningStatus, std::optional<QString>("error"));
            QVERIFY(terminal(id));
            QVERIFY(
                terminal(id)->text({0, 0}, {terminal(id)->rowCount() - 1, 200}).contains(QStringLiteral("连接错误")));
        }
    }

    void aRunningServerStreamsColouredLinesAndStatistics() {
        const CloudServerConstPtr running = server("cs-1001");
        QTRY_VERIFY(running->isAuthenticated);
        QTRY_VERIFY(terminal("cs-1001") && showsColouredText(*terminal("cs-1001")));
        QTRY_VERIFY(running->memoryBytes.has_value() && running->cpuAbsolute.has_value());
        const qint64 uptime = running->uptime.value_or(0);
        QTRY_VERIFY(running->uptime.value_or(0) > uptime); // the figures keep coming
    }

    void startingAStoppedServer() {
        const CloudServerConstPtr stopped = server("cs-1002");
        QTRY_VERIFY(stopped->isAuthenticated);
        QStringList seen;
        QObject listening; // the connection ends with this case, also when it fails
        connect(store.get(), &CloudServerStore::statusChanged, &listening, [&](const QString &id) {
            if (id == QLatin1String("cs-1002") && (seen.isEmpty() || seen.last() != title(id)))
                seen << title(id);
        });
        consoles->startServer("cs-1002");
        QTRY_VERIFY(seen.contains(QStringLiteral("运行中")));
        QVERIFY(seen.indexOf(QStringLiteral("启动中")) >= 0);
        QVERIFY(seen.indexOf(QStringLiteral("启动中")) < seen.indexOf(QStringLiteral("运行中")));
        QTRY_VERIFY(terminal("cs-1002") && showsColouredText(*terminal("cs-1002")));
    }

    void theConsoleOutlivesATokenRenewal() {
        const CloudServerConstPtr running = server("cs-1001");
        QTRY_VERIFY(running->isAuthenticated);
        QStringList events;
        QObject listening;
        connect(consoles.get(), &CloudServerWebSocketService::consoleEvent, &listening,
                [&events](const QString &id, const QJsonObject &message) {
                    if (id == QLatin1String("cs-1001"))
                        events << message.value("event").toString();
                });
        await(demo->api.post("/dev/announceConsoleTokenExpiry", QJsonObject{{"serverId", "cs-1001"}}));
        QTRY_VERIFY(events.contains(QStringLiteral("token expiring")));
        const qsizetype warned = events.indexOf(QStringLiteral("token expiring"));
        QTRY_VERIFY(events.indexOf(QStringLiteral("auth success"), warned) > warned);
        // Still the same console, still answering.
        const qint64 uptime = running->uptime.value_or(0);
        QTRY_VERIFY(running->uptime.value_or(0) > uptime);
        QVERIFY(running->isAuthenticated);
        QCOMPARE(running->runningStatus, std::optional<QString>("running"));
    }
    // A list of thousands whose tickets are granted for consoles that never answer: only the servers shown ask
    // for tickets, each again after its wait, and the development server counts what was asked.
    void aLongListAsksForTheTicketsOfTheServersShownOnly() {
        constexpr int kBulk = 2000;
        const auto asked = [this] {
            return await(demo->api.get("/dev/consoleTickets")).toObject().value("asked").toInteger();
        };
        await(demo->api.post("/dev/listBulkServers", QJsonObject{{"count", kBulk}, {"consoles", true}}));
        const auto restore = qScopeGuard([this] {
            await(demo->api.post("/dev/listBulkServers", QJsonObject{{"count", 0}}));
            store->setServers(await(ServersApi(demo->api).getMyServers()));
        });
        consoles->setRetryPolicy({100, 3600000, 3600000});
        const qint64 before = asked();
        store->setServers(await(ServersApi(demo->api).getMyServers()));
        QCOMPARE(store->servers().size(), 6 + kBulk);
        QObject first;
        QObject second;
        consoles->show(&first, QStringLiteral("bulk-7"));
        consoles->show(&second, QStringLiteral("bulk-1999"));
        // Each is refused at its address, then asked for again once its wait is over.
        QTRY_VERIFY(terminal("bulk-7") && terminal("bulk-1999"));
        QTRY_VERIFY(asked() - before >= 4);
        QTRY_COMPARE(title("bulk-7"), QStringLiteral("无法连接，我们正在修复中..."));
        // The demo's consoles stayed open across the new list, and nothing else asked.
        const qint64 total = asked() - before;
        QVERIFY2(total <= 2 * 12, qPrintable(QString::number(total)));
        QVERIFY(!terminal("bulk-8"));
        QVERIFY(server("cs-1001")->isAuthenticated);
    }
};

KIVO_TEST(TestCloudConsolesDevServer)
#include "test_cloud_consoles_devserver.moc"
