#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "terminal/terminal_model.h"

#include "../log_capture.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>
#include <stdexcept>

using namespace kivo;
using namespace kivo::test;
using cloud::CloudServer;
using cloud::CloudServerPtr;

namespace {

// Expired servers: the list holds them without opening consoles.
CloudServerPtr expiredServer(const QString &id, const QString &name = {}) {
    return CloudServer::fromJson(QJsonObject{{"id", id}, {"name", name}, {"state", "expire"}});
}

QJsonObject daemonEvent(const QString &name, const QJsonArray &args) {
    return QJsonObject{{"event", name}, {"args", args}};
}

QStringList serverIds(const QList<cloud::CloudServerConstPtr> &servers) {
    QStringList out;
    for (const auto &s : servers)
        out.append(s->id);
    return out;
}

class RecordingUploads : public FileUploadQueue {
public:
    QCoro::Task<> uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                              std::function<void()> onDone) override {
        if (fail)
            throw std::runtime_error("disk full");
        QStringList names;
        for (const auto &file : files)
            names.append(file.path.value_or(QString()));
        calls.append(serverId + "|" + remoteFolder + "|" + names.join(","));
        if (onDone)
            onDone();
        co_return;
    }
    void cancelUpload(const QString &uploadId) override { cancelled.append(uploadId); }
    void cancelAllUploads() override { ++cancelledAll; }

    QStringList calls;
    QStringList cancelled;
    int cancelledAll = 0;
    bool fail = false;
};

} // namespace

class TestCloudServerStore : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<CloudServerStore> provider;
    std::unique_ptr<CloudServerWebSocketService> service;
    // The store's notifications of one server, as "kind id", in the order they came.
    QStringList heard;

    // What the store said in the turns until now.
    QStringList heardNow() {
        QCoreApplication::processEvents();
        return std::exchange(heard, {});
    }

private slots:
    void init() {
        QVERIFY(startApi());
        provider = std::make_unique<CloudServerStore>();
        service = std::make_unique<CloudServerWebSocketService>(*api, *provider);
        provider->attach(*service);
        heard.clear();
        const auto record = [this](const QString &kind) {
            return [this, kind](const QString &id) { heard.append(kind + " " + id); };
        };
        connect(provider.get(), &CloudServerStore::statusChanged, this, record("status"));
        connect(provider.get(), &CloudServerStore::statisticsChanged, this, record("statistics"));
        connect(provider.get(), &CloudServerStore::consoleChanged, this, record("console"));
        connect(provider.get(), &CloudServerStore::settingsChanged, this, record("settings"));
        connect(provider.get(), &CloudServerStore::listChanged, this, [this] { heard.append("list"); });
    }
    void cleanup() {
        service.reset();
        provider.reset();
        stopApi();
    }

    void listOperations() {
        QCOMPARE(provider->getServerById("a"), nullptr);
        auto a = expiredServer("a", "first");
        auto b = expiredServer("b");
        auto laterA = expiredServer("a", "later");
        QSignalSpy changed(provider.get(), &CloudServerStore::listChanged);
        provider->setServers({a, b, laterA});
        // A repeated id keeps its first place and takes the later record; the records are the live objects.
        QCOMPARE(serverIds(provider->servers()), (QStringList{"a", "b"}));
        QCOMPARE(provider->getServerById("a"), laterA);
        QCOMPARE(provider->getServerById("b"), b);
        QCOMPARE(provider->getServerById("c"), nullptr);
        QTRY_COMPARE(changed.count(), 1);

        b->isAuthenticated = true;
        provider->disconnectAll();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(serverIds(provider->servers()), (QStringList{"a", "b"}));
        QVERIFY(!b->isAuthenticated);

        provider->setLoading(true);
        provider->setErrorMessage("加载失败");
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(provider->isLoading());
        QCOMPARE(provider->errorMessage(), QStringLiteral("加载失败"));

        provider->resetServers();
        QVERIFY(provider->servers().isEmpty());
        QCOMPARE(provider->getServerById("b"), nullptr);
        QVERIFY(!provider->isLoading());
        QVERIFY(provider->errorMessage().isEmpty());
        QTRY_COMPARE(changed.count(), 3);
    }

    // Each change is told by its kind, at most once per kind and server in a turn, whatever else happened.
    void notificationsSayWhatChangedOncePerTurn_data() {
        QTest::addColumn<QList<QJsonObject>>("events");
        QTest::addColumn<QStringList>("expected");
        const QString stats = R"({"uptime":5,"cpu_absolute":1.5,"memory_bytes":1,"disk_bytes":2,)"
                              R"("network":{"rx_bytes":3,"tx_bytes":4}})";
        QList<QJsonObject> lines;
        for (int i = 0; i < 100; ++i)
            lines.append(daemonEvent("console output", {QStringLiteral("line %1").arg(i)}));
        QTest::newRow("statistics") << QList<QJsonObject>{daemonEvent("stats", {stats})} << QStringList{"statistics a"};
        QTest::newRow("a console line") << QList<QJsonObject>{daemonEvent("console output", {"hello"})}
                                        << QStringList{"console a"};
        QTest::newRow("install output") << QList<QJsonObject>{daemonEvent("install output", {"unpacking"})}
                                        << QStringList{"console a"};
        QTest::newRow("a hundred lines") << lines << QStringList{"console a"};
        QTest::newRow("lines and statistics")
            << (lines + QList<QJsonObject>{daemonEvent("stats", {stats}), daemonEvent("stats", {stats})})
            << QStringList{"statistics a", "console a"};
        // The status line goes to the console too.
        QTest::newRow("status") << QList<QJsonObject>{daemonEvent("status", {"running"})}
                                << QStringList{"status a", "console a"};
        QTest::newRow("install started") << QList<QJsonObject>{daemonEvent("install started", {})}
                                         << QStringList{"status a"};
        // A failed event keeps quiet.
        QTest::newRow("unreadable statistics")
            << QList<QJsonObject>{daemonEvent("stats", {"{uptime"})} << QStringList{};
        QTest::newRow("empty line") << QList<QJsonObject>{daemonEvent("console output", {""})} << QStringList{};
    }
    void notificationsSayWhatChangedOncePerTurn() {
        QFETCH(QList<QJsonObject>, events);
        QFETCH(QStringList, expected);
        provider->setServers({expiredServer("a"), expiredServer("b")});
        QCOMPARE(heardNow(), (QStringList{"status a", "status b", "list"}));
        for (const QJsonObject &message : std::as_const(events))
            service->applyConsoleEvent(message, "a");
        QCOMPARE(heard, QStringList()); // nothing before the turn ends
        QCOMPARE(heardNow(), expected);
        // The next turn tells again.
        service->applyConsoleEvent(daemonEvent("console output", {"again"}), "a");
        QCOMPARE(heardNow(), QStringList{"console a"});
        // A server not listed changes nothing.
        service->applyConsoleEvent(daemonEvent("console output", {"nobody"}), "gone");
        QCOMPARE(heardNow(), QStringList());
        QCOMPARE(provider->terminal("gone"), nullptr);
    }

    // A record the store keeps has its terminal; a new record of the id whose console did not stay open
    // starts without one, and a server gone from the list takes its terminal along.
    void aTerminalStaysWithItsRecord() {
        auto a = expiredServer("a");
        auto b = expiredServer("b");
        provider->setServers({a, b});
        service->applyConsoleEvent(daemonEvent("console output", {"on a"}), "a");
        service->applyConsoleEvent(daemonEvent("console output", {"on b"}), "b");
        TerminalModel *terminal = provider->terminal("a");
        QVERIFY(terminal && provider->terminalSelection("a"));
        QVERIFY(terminal->rowText(0).contains("on a"));
        heardNow();

        provider->setServers({a, expiredServer("b"), expiredServer("c")});
        QCOMPARE(provider->terminal("a"), terminal);
        QCOMPARE(provider->terminal("b"), nullptr);
        QCOMPARE(provider->terminal("c"), nullptr);
        provider->setServers({expiredServer("c")});
        QCOMPARE(provider->terminal("a"), nullptr);
        QVERIFY(heardNow().contains("list"));
    }

    // Without a console connection the store still takes and empties its list, and opens nothing.
    void aStoreWithoutConnectionHoldsItsListAlone() {
        CloudServerStore alone;
        QSignalSpy listChanged(&alone, &CloudServerStore::listChanged);
        auto a = CloudServer::fromJson(QJsonObject{{"id", "a"}, {"state", "normal"}});
        alone.setServers({a});
        QCOMPARE(alone.getServerById("a"), a);
        QVERIFY(!a->runningStatus);
        alone.resetServers();
        QVERIFY(alone.servers().isEmpty());
        QTRY_COMPARE(listChanged.count(), 1);
        QCOMPARE(server->requestCount("/servers/getWebsocket/a"), 0);
    }

    void clearingAConsoleEmptiesItsTerminalAndTellsTheConsole() {
        provider->setServers({expiredServer("a")});
        provider->clearConsole("a"); // no terminal yet: nothing to clear
        service->applyConsoleEvent(daemonEvent("console output", {"old line"}), "a");
        heardNow();
        provider->clearConsole("a");
        QCOMPARE(heardNow(), QStringList{"console a"});
        QCOMPARE(provider->terminal("a")->rowText(0), QString());
        QVERIFY(!provider->terminal("a")->cursorVisible());
    }

    // A watcher hears a turn's changes of its server once, whatever kinds of them it watches, and only those.
    void aWatcherHearsATurnOnce() {
        provider->setServers({expiredServer("a"), expiredServer("b")});
        QCoreApplication::processEvents();
        QObject page;
        int figures = 0;
        int settings = 0;
        provider->watch(&page, "a", CloudServerStore::Status | CloudServerStore::Statistics, [&] { ++figures; });
        provider->watch(&page, "a", CloudServerStore::Settings, [&] { ++settings; });
        provider->announce("a", CloudServerStore::Status);
        provider->announce("a", CloudServerStore::Statistics | CloudServerStore::Console);
        provider->announce("b", CloudServerStore::Settings);
        QCoreApplication::processEvents();
        QCOMPARE(figures, 1);
        QCOMPARE(settings, 0);
        provider->announce("a", CloudServerStore::Console);
        QCoreApplication::processEvents();
        QCOMPARE(figures, 1);
    }

    // A launch setting the server took is written to the live record and notified; the rest stay; an id
    // not listed changes nothing.
    void launchSettingsAreWrittenAndNotified() {
        auto a = expiredServer("a");
        a->autoRenew = 1;
        a->image = "old";
        provider->setServers({a});
        QCoreApplication::processEvents();
        heardNow();
        provider->updateLaunchSettings("a", {.name = QStringLiteral("新名字")});
        QCOMPARE(heardNow(), QStringList{"settings a"});
        QCOMPARE(provider->getServerById("a")->name, QStringLiteral("新名字"));
        QCOMPARE(provider->getServerById("a")->autoRenew, 1);
        QCOMPARE(provider->getServerById("a")->image, QStringLiteral("old"));
        provider->updateLaunchSettings("a", {.autoRenew = 0, .image = QStringLiteral("java17")});
        QCOMPARE(heardNow(), QStringList{"settings a"});
        QCOMPARE(provider->getServerById("a")->autoRenew, 0);
        QCOMPARE(provider->getServerById("a")->image, QStringLiteral("java17"));
        provider->updateLaunchSettings("missing", {.name = QStringLiteral("x")});
        QCOMPARE(heardNow(), QStringList());
        QCOMPARE(provider->getServerById("missing"), nullptr);
    }

    void uploadsGoThroughTheQueue() {
        QSignalSpy changed(provider.get(), &CloudServerStore::listChanged);
        // The stand-in queues nothing and completes.
        int done = 0;
        await(provider->uploadFiles("a", "/plugins", {{"/tmp/x.jar", "x.jar", 1}}, [&] { ++done; }));
        QCOMPARE(done, 0);

        RecordingUploads uploads;
        provider->setUploadQueue(&uploads);
        await(provider->uploadFiles("a", "/plugins", {{"/tmp/x.jar", "x.jar", 1}, {"/tmp/y.jar", "y.jar", 1}},
                                    [&] { ++done; }));
        QCOMPARE(uploads.calls, QStringList{"a|/plugins|/tmp/x.jar,/tmp/y.jar"});
        QCOMPARE(done, 1);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);

        provider->cancelFileUpload("unknown.jar");
        QCOMPARE(uploads.cancelled, QStringList{"unknown.jar"});
        QTRY_COMPARE(changed.count(), 1);
        provider->cancelAllFileUploads();
        QCOMPARE(uploads.cancelledAll, 1);
        QTRY_COMPARE(changed.count(), 2);

        LogCapture log;
        uploads.fail = true;
        QCOMPARE(awaitFailure(provider->uploadFiles("a", "/", {{"/tmp/z", "z", 1}}, {})), QStringLiteral("disk full"));
        QVERIFY(LogCapture::contains("Error uploading files: disk full"));
        provider->setUploadQueue(nullptr);
    }
};

KIVO_TEST(TestCloudServerStore)
#include "test_cloud_server_store.moc"
