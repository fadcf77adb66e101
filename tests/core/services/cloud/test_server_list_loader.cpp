#include "api_test_bed.h"
#include "test_gate.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "services/cloud_server/server_list_loader.h"
#include "utils/start_detached.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;
using cloud::CloudServer;
using cloud::CloudServerPtr;

namespace {

// Expired servers: the list holds them without opening consoles.
CloudServerPtr expired(const QString &id) {
    return CloudServer::fromJson(QJsonObject{{"id", id}, {"state", "expire"}});
}

QStringList idsOf(const QList<cloud::CloudServerConstPtr> &servers) {
    QStringList out;
    for (const auto &s : servers)
        out.append(s->id);
    return out;
}

} // namespace

class TestServerListLoader : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<CloudServerWebSocketService> service;
    std::unique_ptr<CloudServerStore> provider;
    std::unique_ptr<ServerListLoader> loader;
    // One gate and one reply per fetch, in the order the fetches start.
    std::vector<std::unique_ptr<Gate>> gates;
    QList<QList<CloudServerPtr>> replies;
    int fetches = 0;

    QCoro::Task<QList<CloudServerPtr>> fetchNext() {
        const int n = fetches++;
        co_await gates.at(size_t(n))->wait();
        co_return replies.value(n);
    }
    void expectFetches(const QList<QList<CloudServerPtr>> &lists) {
        replies = lists;
        gates.clear();
        for (qsizetype i = 0; i < lists.size(); ++i)
            gates.push_back(std::make_unique<Gate>());
    }

private slots:
    void init() {
        QVERIFY(startApi());
        provider = std::make_unique<CloudServerStore>();
        service = std::make_unique<CloudServerWebSocketService>(*api, *provider);
        provider->attach(*service);
        loader = std::make_unique<ServerListLoader>(*api, *provider);
        loader->setFetch([this] { return fetchNext(); });
        fetches = 0;
    }
    void cleanup() {
        loader.reset();
        service.reset();
        provider.reset();
        gates.clear();
        stopApi();
    }

    // A load asked for while one runs starts when that one ends: the newest request's list is the one kept,
    // even when the older reply would have come last.
    void loadsRunOneAfterAnother() {
        expectFetches({{expired("old")}, {expired("old"), expired("bought")}});
        startDetached(loader->refreshServerList());
        QTRY_COMPARE(fetches, 1);
        QVERIFY(provider->isLoading());
        startDetached(loader->refreshServerList());
        QCoreApplication::processEvents();
        QCOMPARE(fetches, 1);
        QCOMPARE(loader->waiting(), 1);

        gates[0]->release();
        QTRY_COMPARE(fetches, 2);
        QCOMPARE(idsOf(provider->servers()), QStringList{"old"});
        // The second load has taken its turn: still loading.
        QVERIFY(provider->isLoading());

        gates[1]->release();
        QTRY_VERIFY(!loader->isRunning());
        QCOMPARE(idsOf(provider->servers()), (QStringList{"old", "bought"}));
        QVERIFY(!provider->isLoading());
        QVERIFY(provider->errorMessage().isEmpty());
    }

    // Three requests while one runs: each takes its turn in order, never two at once.
    void severalWaitingTakeTurns() {
        expectFetches({{expired("a")}, {expired("b")}, {expired("c")}});
        for (int i = 0; i < 3; ++i)
            startDetached(loader->refreshServerList());
        QTRY_COMPARE(fetches, 1);
        QCOMPARE(loader->waiting(), 2);
        gates[0]->release();
        QTRY_COMPARE(fetches, 2);
        QCOMPARE(loader->waiting(), 1);
        gates[1]->release();
        QTRY_COMPARE(fetches, 3);
        gates[2]->release();
        QTRY_VERIFY(!loader->isRunning());
        QCOMPARE(idsOf(provider->servers()), QStringList{"c"});
    }

    // A failure keeps the earlier records and stores the error's text; the next success clears it.
    void failureKeepsTheEarlierList() {
        expectFetches({{expired("a"), expired("b")}, {}, {expired("c")}});
        startDetached(loader->refreshServerList());
        QTRY_COMPARE(fetches, 1);
        gates[0]->release();
        QTRY_VERIFY(!loader->isRunning());

        startDetached(loader->refreshServerList());
        QTRY_COMPARE(fetches, 2);
        QVERIFY(provider->errorMessage().isEmpty());
        gates[1]->fail();
        QTRY_VERIFY(!loader->isRunning());
        QCOMPARE(provider->errorMessage(), QStringLiteral("网络错误"));
        QVERIFY(!provider->isLoading());
        QCOMPARE(idsOf(provider->servers()), (QStringList{"a", "b"}));

        startDetached(loader->refreshServerList());
        QTRY_COMPARE(fetches, 3);
        QVERIFY(provider->errorMessage().isEmpty());
        gates[2]->release();
        QTRY_VERIFY(!loader->isRunning());
        QCOMPARE(idsOf(provider->servers()), QStringList{"c"});
    }

    // The home page's load stores its end only while the page is shown; a closed page leaves the provider to
    // the route change's reset.
    void pageLoadStoresItsEndOnlyWhileShown_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("fails");
        QTest::newRow("shown, fails") << true << true;
        QTest::newRow("closed, fails") << false << true;
        QTest::newRow("closed, succeeds") << false << false;
    }
    void pageLoadStoresItsEndOnlyWhileShown() {
        QFETCH(bool, shown);
        QFETCH(bool, fails);
        expectFetches({{expired("a")}});
        startDetached(loader->loadForPage([shown] { return shown; }));
        QTRY_COMPARE(fetches, 1);
        fails ? gates[0]->fail() : gates[0]->release();
        QTRY_VERIFY(!loader->isRunning());
        QCOMPARE(provider->isLoading(), !shown);
        QCOMPARE(provider->errorMessage(), shown && fails ? QStringLiteral("网络错误") : QString());
        QCOMPARE(idsOf(provider->servers()), fails ? QStringList() : QStringList{"a"});
    }

    // Over the REST client: the list of "/servers/getMyServers" reaches the provider.
    void loadsFromTheServer() {
        ServerListLoader rest(*api, *provider);
        server->setReply("GET", "/servers/getMyServers",
                         FakeReply::envelope(200, "ok", QJsonArray{QJsonObject{{"id", "s1"}, {"state", "expire"}}}));
        startDetached(rest.refreshServerList());
        QTRY_VERIFY(!rest.isRunning() && server->requestCount("/servers/getMyServers") == 1);
        QCOMPARE(idsOf(provider->servers()), QStringList{"s1"});
        QVERIFY(!provider->isLoading());
    }
};

KIVO_TEST(TestServerListLoader)
#include "test_server_list_loader.moc"
