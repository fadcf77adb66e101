#include "fake_console_daemon.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using namespace kivo::test;

namespace {

// A console client that keeps every frame the daemon sent.
struct Client {
    QWebSocket socket;
    QList<QJsonObject> frames;
    bool closed = false;

    Client() {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &text) {
            frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&socket, &QWebSocket::disconnected, &socket, [this] { closed = true; });
    }
    bool open(const QString &url) {
        socket.open(QUrl(url));
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, kWaitBoundMs);
    }
    void send(const QString &event, const QJsonArray &args = {}) {
        socket.sendTextMessage(FakeConsoleDaemon::frame(event, args));
    }
    QStringList events() const {
        QStringList out;
        for (const auto &f : frames)
            out.append(f.value("event").toString());
        return out;
    }
    // The first argument of every frame of that event, in order.
    QStringList firstArgs(const QString &event) const {
        QStringList out;
        for (const auto &f : frames)
            if (f.value("event").toString() == event)
                out.append(f.value("args").toArray().first().toString());
        return out;
    }
};

} // namespace

class TestFakeConsoleDaemon : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeConsoleDaemon> daemon;

    static FakeConsoleDaemon::Timings quick() {
        FakeConsoleDaemon::Timings t;
        t.startMs = 20;
        t.stopMs = 20;
        t.statsIntervalMs = 0;
        t.outputIntervalMs = 0;
        t.installStepMs = 5;
        t.restoreMs = 5;
        return t;
    }

private slots:
    void init() {
        daemon = std::make_unique<FakeConsoleDaemon>();
        daemon->setTimings(quick());
        QVERIFY(daemon->listen());
        QVERIFY(daemon->url().startsWith("ws://127.0.0.1:"));
    }
    void cleanup() { daemon.reset(); }

    void authAcceptsOnlyAnIssuedLiveToken_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("issued") << "issued" << true;
        QTest::newRow("unknown") << "unknown" << false;
        QTest::newRow("expired") << "expired" << false;
    }
    void authAcceptsOnlyAnIssuedLiveToken() {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        QString token = kind == "unknown" ? QStringLiteral("nope") : daemon->issueToken(kind == "expired" ? -1 : 60000);
        Client client;
        QVERIFY(client.open(daemon->url()));
        client.send("auth", {token});
        if (accepted) {
            QTRY_VERIFY(client.events().contains("auth success"));
            QTRY_COMPARE(client.firstArgs("status"), QStringList{"offline"});
            QCOMPARE(daemon->authenticatedCount(), 1);
        } else {
            QTRY_VERIFY(client.closed);
            QVERIFY(client.frames.isEmpty());
            QCOMPARE(client.socket.closeReason(), QStringLiteral("authentication failed"));
        }
        QCOMPARE(daemon->received("auth").size(), 1);
    }

    void powerActionsMoveThroughStates() {
        daemon->setStartupLines({"\033[32mready\033[0m"});
        Client client;
        QVERIFY(client.open(daemon->url()));
        client.send("auth", {daemon->issueToken(60000)});
        QTRY_COMPARE(client.firstArgs("status").size(), 1);
        client.send("set state", {"start"});
        QTRY_COMPARE(client.firstArgs("status"), (QStringList{"offline", "starting", "running"}));
        QTRY_COMPARE(client.firstArgs("console output"), QStringList{"\033[32mready\033[0m"});
        client.send("set state", {"restart"});
        QTRY_COMPARE(client.firstArgs("status"),
                     (QStringList{"offline", "starting", "running", "stopping", "offline", "starting", "running"}));
        client.send("set state", {"stop"});
        QTRY_COMPARE(client.firstArgs("status").mid(7), (QStringList{"stopping", "offline"}));
        auto slow = quick();
        slow.startMs = 600000;
        daemon->setTimings(slow);
        client.send("set state", {"start"});
        // The stop's "offline" is already there: wait for the statuses the start and the kill cause.
        QTRY_COMPARE(client.firstArgs("status").mid(9), QStringList{"starting"});
        client.send("set state", {"kill"});
        QTRY_COMPARE(client.firstArgs("status").mid(9), (QStringList{"starting", "offline"}));
        QCOMPARE(daemon->state(), QStringLiteral("offline"));
        // The killed start does not come back to life; the recent lines are replayed.
        const int lines = client.firstArgs("console output").size();
        QCOMPARE(lines, 2); // the start-up lines of the start and of the restart
        client.send("send logs");
        QTRY_COMPARE(client.firstArgs("console output").size(), 2 * lines);
        QCOMPARE(daemon->state(), QStringLiteral("offline"));

        client.send("send command", {"say hi"});
        QTRY_COMPARE(client.firstArgs("console output").size(), 2 * lines + 2);
        QVERIFY(client.firstArgs("console output").at(2 * lines).endsWith("say hi"));
    }

    void statsCarryNetworkOnlyWhenAsked_data() {
        QTest::addColumn<bool>("network");
        QTest::newRow("with network") << true;
        QTest::newRow("without network") << false;
    }
    void statsCarryNetworkOnlyWhenAsked() {
        QFETCH(bool, network);
        daemon->setNetworkInStats(network);
        Client client;
        QVERIFY(client.open(daemon->url()));
        client.send("auth", {daemon->issueToken(60000)});
        client.send("send stats", {QJsonValue()});
        QTRY_COMPARE(client.firstArgs("stats").size(), 1);
        const QJsonObject stats = QJsonDocument::fromJson(client.firstArgs("stats").first().toUtf8()).object();
        for (const char *key : {"uptime", "cpu_absolute", "memory_bytes", "disk_bytes"})
            QVERIFY2(stats.contains(key), key);
        QCOMPARE(stats.contains("network"), network);
    }

    void tokenExpiringIsRenewedOnTheSameConnection() {
        // The warning comes almost at once and leaves a minute to renew.
        daemon->setTokenWarningMs(59990);
        Client client;
        QVERIFY(client.open(daemon->url()));
        client.send("auth", {daemon->issueToken(60000)});
        QTRY_VERIFY(client.events().contains("token expiring"));
        client.send("auth", {daemon->issueToken(6000000)}); // warns in well over an hour
        QTRY_COMPARE(client.events().count("auth success"), 2);
        daemon->setTokenWarningMs(50);
        daemon->announceTokenExpiryNow();
        QTRY_COMPARE(client.events().count("token expiring"), 2);
        // Not renewed this time: the daemon ends the console.
        QTRY_VERIFY(client.closed);
        QCOMPARE(client.socket.closeReason(), QStringLiteral("token expired"));
    }

    void installRestoreAndScripting() {
        daemon->setSimulation(false);
        Client client;
        QVERIFY(client.open(daemon->url()));
        client.send("auth", {daemon->issueToken(60000)});
        QTRY_COMPARE(daemon->received().size(), 1);
        QVERIFY(client.frames.isEmpty()); // no answer of its own
        daemon->sendEvent("auth success");
        daemon->sendRaw("not json");
        QTRY_COMPARE(client.frames.size(), 2);
        QVERIFY(client.frames.at(1).isEmpty());
        daemon->setSimulation(true);
        client.send("auth", {daemon->issueToken(60000)});
        QTRY_COMPARE(daemon->authenticatedCount(), 1);
        QSignalSpy installed(daemon.get(), &FakeConsoleDaemon::installFinished);
        daemon->runInstall();
        QTRY_COMPARE(installed.count(), 1);
        QTRY_VERIFY(client.events().contains("install completed"));
        QCOMPARE(client.firstArgs("install output").size(), 4);
        QVERIFY(client.events().indexOf("install started") < client.events().indexOf("install output"));
        daemon->runRestore();
        QTRY_VERIFY(client.events().contains("backup restore completed"));
        QVERIFY(client.firstArgs("daemon message").first().contains("(restoring)"));
        daemon->closeConnections(4000, "bye");
        QTRY_VERIFY(client.closed);
        QCOMPARE(client.socket.closeReason(), QStringLiteral("bye"));
        QTRY_COMPARE(daemon->connectionCount(), 0);
    }
};

KIVO_TEST(TestFakeConsoleDaemon)
#include "test_fake_console_daemon.moc"
