#include "api_test_bed.h"
#include "closing_listener.h"
#include "fake_console_daemon.h"
#include "raw_websocket_server.h"
#include "test_gate.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/cloud_server/cloud_server_console_attempt.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "terminal/terminal_model.h"

#include "../log_capture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace kivo;
using namespace kivo::test;
using cloud::CloudServer;
using cloud::CloudServerPtr;

namespace {

CloudServerPtr makeServer(const QString &id, const QString &state = QStringLiteral("normal")) {
    return CloudServer::fromJson(QJsonObject{{"id", id}, {"name", "Server " + id}, {"state", state}});
}

// The console's rows as text, without the empty ones.
QStringList linesOf(const TerminalModel *terminal) {
    QStringList out;
    if (!terminal)
        return out;
    for (int i = 0; i < terminal->rowCount(); ++i)
        if (const QString text = terminal->rowText(i); !text.isEmpty())
            out.append(text);
    return out;
}

// The terminal row that shows `text`; -1 when none does.
int rowIn(const TerminalModel *terminal, const QString &text) {
    for (int i = 0; terminal && i < terminal->rowCount(); ++i)
        if (terminal->rowText(i) == text)
            return i;
    return -1;
}

FakeConsoleDaemon::Timings quickTimings() {
    FakeConsoleDaemon::Timings t;
    t.startMs = 10;
    t.stopMs = 10;
    t.statsIntervalMs = 0;
    t.outputIntervalMs = 0;
    return t;
}

} // namespace

class TestCloudServerWebSocketService : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<FakeConsoleDaemon> daemon;
    std::unique_ptr<CloudServerStore> store;
    std::unique_ptr<CloudServerWebSocketService> service;
    QStringList issuedTokens;
    // The store's notifications of one server, as "kind id", in the order they came.
    QStringList heard;

    TerminalModel *terminalOf(const CloudServer &server) const { return store->terminal(server.id); }
    QStringList consoleLines(const CloudServer &server) const { return linesOf(terminalOf(server)); }
    int rowOf(const CloudServer &server, const QString &text) const { return rowIn(terminalOf(server), text); }
    QStringList heardOf(const QString &id) const { return heard.filter(QRegularExpression(" " + id + "$")); }

    // The ticket of `id` names `socket` (the daemon by default) and a token the daemon issued.
    void serveTickets(const QString &id, std::optional<QString> socket = std::nullopt, int lifetimeMs = 600000) {
        server->setHandler("GET", "/servers/getWebsocket/" + id, [this, socket, lifetimeMs](const RecordedRequest &) {
            const QString token = daemon->issueToken(lifetimeMs);
            issuedTokens.append(token);
            return FakeReply::ok(QJsonObject{{"socket", socket.value_or(daemon->url())}, {"token", token}});
        });
    }

    // One server whose console has authenticated, with the daemon scripted by the test.
    CloudServerPtr authenticatedServer(CloudServerPtr record = makeServer("s1")) {
        daemon->setSimulation(false);
        serveTickets("s1");
        store->setServers({record});
        [&] { QTRY_COMPARE(daemon->received("auth").size(), 1); }();
        daemon->sendEvent("auth success");
        [&] { QTRY_COMPARE(daemon->received("send logs").size(), 1); }();
        return record;
    }

    // Waits until the daemon has the command `marker`: everything the client sent before it has arrived.
    void sendMarker(const QString &id, const QString &marker) {
        service->sendCommand(id, marker);
        QTRY_VERIFY(!daemon->received("send command").isEmpty() &&
                    daemon->received("send command").last().value("args").toArray().first() == marker);
    }

    // Waits until the console shows `marker`: everything the daemon sent before it has been handled.
    void showMarker(const CloudServer &record, const QString &marker) {
        daemon->sendEvent("console output", {marker});
        QTRY_VERIFY(consoleLines(record).contains(marker));
    }

private slots:
    void init() {
        QVERIFY(startApi());
        daemon = std::make_unique<FakeConsoleDaemon>();
        daemon->setTimings(quickTimings());
        QVERIFY(daemon->listen());
        store = std::make_unique<CloudServerStore>();
        service = std::make_unique<CloudServerWebSocketService>(*api, *store);
        // A failed console waits an hour before it is opened again, unless a test asks for less.
        service->setRetryPolicy({3600000, 3600000, 3600000});
        store->attach(*service);
        issuedTokens.clear();
        heard.clear();
        const auto record = [this](const QString &kind) {
            return [this, kind](const QString &id) { heard.append(kind + " " + id); };
        };
        QObject::connect(store.get(), &CloudServerStore::statusChanged, this, record("status"));
        QObject::connect(store.get(), &CloudServerStore::statisticsChanged, this, record("statistics"));
        QObject::connect(store.get(), &CloudServerStore::consoleChanged, this, record("console"));
        QObject::connect(store.get(), &CloudServerStore::settingsChanged, this, record("settings"));
    }
    void cleanup() {
        service.reset();
        store.reset();
        daemon.reset();
        stopApi();
    }

    void framesAreWrittenEventFirstWithoutSpaces_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QJsonArray>("args");
        QTest::addColumn<QString>("text");
        QTest::newRow("auth") << "auth" << QJsonArray{"tok\"en"} << "{\"event\":\"auth\",\"args\":[\"tok\\\"en\"]}";
        QTest::newRow("stats") << "send stats" << QJsonArray{QJsonValue()}
                               << "{\"event\":\"send stats\",\"args\":[null]}";
        QTest::newRow("command") << "send command" << QJsonArray{"say 你好"}
                                 << QString::fromUtf8("{\"event\":\"send command\",\"args\":[\"say 你好\"]}");
    }
    void framesAreWrittenEventFirstWithoutSpaces() {
        QFETCH(QString, event);
        QFETCH(QJsonArray, args);
        QFETCH(QString, text);
        QCOMPARE(CloudServerWebSocketService::frame(event, args), text);
    }

    void expiredServerIsSuspendedAndNormalOneConnects() {
        daemon->setState("running");
        auto expired = makeServer("e1", "expire");
        auto normal = makeServer("n1");
        serveTickets("n1");
        store->setServers({expired, normal});

        QCOMPARE(expired->getDisplayStatusTitle(), QStringLiteral("已过期"));
        QCOMPARE(normal->getDisplayStatusTitle(), QStringLiteral("正在连接"));
        QTRY_VERIFY(normal->isAuthenticated);
        QTRY_COMPARE(normal->getDisplayStatusTitle(), QStringLiteral("运行中"));
        QCOMPARE(server->requestCount("/servers/getWebsocket/e1"), 0);
        QVERIFY(!expired->runningStatus);
        // The expired record changed too, so its card hears of it once.
        QCOMPARE(heardOf("e1"), QStringList{"status e1"});

        // The ticket's token went out as the first frame, then the requests for statistics and logs.
        QTRY_COMPARE(daemon->received().size(), 3);
        const auto frames = daemon->received();
        QCOMPARE(frames.at(0).value("event").toString(), QStringLiteral("auth"));
        QCOMPARE(frames.at(0).value("args").toArray(), QJsonArray{issuedTokens.first()});
        QCOMPARE(frames.at(1), (QJsonObject{{"event", "send stats"}, {"args", QJsonArray{QJsonValue()}}}));
        QCOMPARE(frames.at(2), (QJsonObject{{"event", "send logs"}, {"args", QJsonArray{QJsonValue()}}}));

        // The status line in bold yellow.
        const int row = rowOf(*normal, "服务器状态:运行中");
        QVERIFY(row >= 0);
        const auto cell = terminalOf(*normal)->row(row).first();
        QVERIFY(cell.bold);
        QCOMPARE(cell.foreground.isValid(), true);
        QVERIFY(cell.foreground.red() > 128 && cell.foreground.green() > 128 && cell.foreground.blue() < 128);
    }

    void framesBeforeAuthSuccessAreDroppedAndASecondOneSendsNothing() {
        daemon->setSimulation(false);
        auto record = makeServer("s1");
        serveTickets("s1");
        store->setServers({record});
        QTRY_COMPARE(daemon->received("auth").size(), 1);
        daemon->sendEvent("console output", {"early"});
        daemon->sendEvent("status", {"running"});
        daemon->sendEvent("auth success");
        daemon->sendEvent("console output", {""});
        daemon->sendEvent("console output", {"late"});
        QTRY_VERIFY(consoleLines(*record).contains("late"));
        QCOMPARE(consoleLines(*record), QStringList{"late"});
        QCOMPARE(record->runningStatus, std::optional<QString>("connecting"));
        QVERIFY(record->isAuthenticated);
        QTRY_COMPARE(daemon->received().size(), 3);

        daemon->sendEvent("auth success");
        showMarker(*record, "marker");
        sendMarker("s1", "after");
        QCOMPARE(daemon->received().size(), 4); // only the marker command
    }

    void powerActionsFollowTheirTable_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<bool>("sent");
        QTest::newRow("start offline") << "offline"
                                       << "start" << true << true;
        QTest::newRow("start running") << "running"
                                       << "start" << true << false;
        QTest::newRow("stop running") << "running"
                                      << "stop" << true << true;
        QTest::newRow("stop starting") << "starting"
                                       << "stop" << true << true;
        QTest::newRow("stop offline") << "offline"
                                      << "stop" << true << false;
        QTest::newRow("restart running") << "running"
                                         << "restart" << true << true;
        QTest::newRow("restart starting") << "starting"
                                          << "restart" << true << false;
        QTest::newRow("kill stopping") << "stopping"
                                       << "kill" << true << true;
        QTest::newRow("kill running") << "running"
                                      << "kill" << true << false;
        QTest::newRow("start unauthenticated") << "offline"
                                               << "start" << false << false;
    }
    void powerActionsFollowTheirTable() {
        QFETCH(QString, status);
        QFETCH(QString, action);
        QFETCH(bool, authenticated);
        QFETCH(bool, sent);
        auto record = authenticatedServer();
        daemon->sendEvent("status", {status});
        QTRY_COMPARE(record->runningStatus, std::optional<QString>(status));
        if (!authenticated)
            record->isAuthenticated = false;
        const QHash<QString, std::function<void(const QString &)>> actions{
            {"start", [&](const QString &id) { service->startServer(id); }},
            {"stop", [&](const QString &id) { service->stopServer(id); }},
            {"restart", [&](const QString &id) { service->restartServer(id); }},
            {"kill", [&](const QString &id) { service->killServer(id); }},
        };
        actions.value(action)("s1");
        record->isAuthenticated = true;
        sendMarker("s1", "marker");
        const auto frames = daemon->received("set state");
        QCOMPARE(frames.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(frames.first().value("args").toArray(), QJsonArray{action});
        QCOMPARE(record->runningStatus, std::optional<QString>(status)); // the new state comes as an event
    }

    void statsUpdateTheRecord_data() {
        QTest::addColumn<QString>("stats");
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("updated");
        QTest::addColumn<bool>("notified");
        const QString base = "\"uptime\":5000,\"cpu_absolute\":12.5,\"memory_bytes\":1024,\"disk_bytes\":2048";
        QTest::newRow("with network") << "{" + base + ",\"network\":{\"rx_bytes\":7,\"tx_bytes\":9}}" << true << true
                                      << true;
        QTest::newRow("without network") << "{" + base + "}" << false << true << false;
        QTest::newRow("not JSON") << "{uptime" << false << false << false;
        QTest::newRow("uptime not an integer") << "{\"uptime\":1.5}" << false << false << false;
    }
    void statsUpdateTheRecord() {
        QFETCH(QString, stats);
        QFETCH(bool, network);
        QFETCH(bool, updated);
        QFETCH(bool, notified);
        auto record = authenticatedServer();
        showMarker(*record, "before");
        QCoreApplication::processEvents();
        heard.clear();
        daemon->sendEvent("stats", {stats});
        showMarker(*record, "marker");
        // Statistics and nothing else; the marker is the console's.
        QTRY_VERIFY(heardOf("s1").contains("console s1"));
        QCOMPARE(heardOf("s1").contains("statistics s1"), notified);
        QCOMPARE(heardOf("s1").filter(QRegularExpression("^(status|settings) ")), QStringList());
        QCOMPARE(record->uptime.has_value(), updated);
        if (updated) {
            QCOMPARE(*record->uptime, 5000);
            QCOMPARE(*record->cpuAbsolute, 12.5);
            QCOMPARE(*record->memoryBytes, 1024);
            QCOMPARE(*record->diskBytes, 2048);
        }
        QCOMPARE(record->rxBytes, network ? std::optional<qint64>(7) : std::nullopt);
        QCOMPARE(record->txBytes, network ? std::optional<qint64>(9) : std::nullopt);
    }

    void statisticsAreAskedForOnTheInterval() {
        service->setStatsIntervalMs(10);
        auto record = authenticatedServer();
        QTRY_VERIFY(daemon->received("send stats").size() >= 4);
        QVERIFY(record->isAuthenticated);
    }

    void tokenExpiringRenewsOnTheSameConnection_data() {
        QTest::addColumn<bool>("ticketFails");
        QTest::newRow("renewed") << false;
        QTest::newRow("no new ticket") << true;
    }
    void tokenExpiringRenewsOnTheSameConnection() {
        QFETCH(bool, ticketFails);
        LogCapture log;
        // The first token warns at once; the renewed one lasts.
        daemon->setTokenWarningMs(599990);
        auto record = makeServer("s1");
        int tickets = 0;
        // The first ticket names the daemon; a renewal's address is not used.
        server->setHandler("GET", "/servers/getWebsocket/s1", [&](const RecordedRequest &) {
            const bool first = tickets++ == 0;
            if (!first && ticketFails)
                return FakeReply::fail(500, "boom");
            const QString token = daemon->issueToken(first ? 600000 : 6000000);
            issuedTokens.append(token);
            return FakeReply::ok(
                QJsonObject{{"socket", first ? daemon->url() : "ws://127.0.0.1:1/ignored"}, {"token", token}});
        });
        store->setServers({record});
        if (ticketFails) {
            QTRY_VERIFY(LogCapture::contains("获取新的WebSocket令牌失败"));
            QCOMPARE(daemon->received("auth").size(), 1);
        } else {
            QTRY_COMPARE(daemon->received("auth").size(), 2);
            QCOMPARE(daemon->received("auth").last().value("args").toArray(), QJsonArray{issuedTokens.at(1)});
        }
        QCOMPARE(tickets, 2);
        QTRY_COMPARE(daemon->authenticatedCount(), 1);
        QCOMPARE(daemon->connectionCount(), 1);
        QVERIFY(record->isAuthenticated);
        QCOMPARE(record->runningStatus, std::optional<QString>("offline"));
    }

    void aFailingConnectionShowsTheErrorInRed() {
        ClosingListener unreachable;
        QVERIFY(unreachable.listen());
        auto record = makeServer("s1");
        serveTickets("s1", unreachable.url());
        store->setServers({record});
        QTRY_COMPARE(record->runningStatus, std::optional<QString>("error"));
        QCOMPARE(record->getDisplayStatusTitle(), QStringLiteral("无法连接，我们正在修复中..."));
        QVERIFY(!record->isAuthenticated);
        const QStringList lines = consoleLines(*record);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.first().startsWith("连接错误: "));
        const auto cell = terminalOf(*record)->row(rowOf(*record, lines.first())).first();
        QVERIFY(cell.bold);
        QVERIFY(cell.foreground.red() > 128 && cell.foreground.green() < 128);
    }

    void aFailedTicketShowsError() {
        server->setReply("GET", "/servers/getWebsocket/s1", FakeReply::fail(500, "boom"));
        auto record = makeServer("s1");
        auto second = makeServer("s2");
        serveTickets("s2");
        store->setServers({record, second});
        QTRY_VERIFY(second->isAuthenticated);
        QCOMPARE(record->runningStatus, std::optional<QString>("error"));
    }

    // Only the daemon ending an authenticated console loses it; the client's own closes change nothing.
    void aConsoleTheDaemonEndsShowsAsLost_data() {
        QTest::addColumn<QString>("closer");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("line");
        QTest::newRow("daemon") << "daemon"
                                << "daemon restarting"
                                << "连接错误: daemon restarting";
        QTest::newRow("daemon without a reason") << "daemon" << QString() << "连接错误: 连接已关闭（代码 4000）";
        QTest::newRow("disconnect") << "disconnect" << QString() << QString();
        QTest::newRow("disconnect all") << "disconnect all" << QString() << QString();
        QTest::newRow("new list") << "new list" << QString() << QString();
    }
    void aConsoleTheDaemonEndsShowsAsLost() {
        QFETCH(QString, closer);
        QFETCH(QString, reason);
        QFETCH(QString, line);
        auto record = authenticatedServer();
        daemon->sendEvent("status", {"running"});
        QTRY_COMPARE(record->runningStatus, std::optional<QString>("running"));
        const int lines = int(consoleLines(*record).size());
        QCoreApplication::processEvents();
        heard.clear();
        if (closer == "daemon")
            daemon->closeConnections(4000, reason);
        else if (closer == "disconnect")
            service->disconnect("s1");
        else if (closer == "disconnect all")
            service->disconnectAll();
        else
            store->setServers({});
        QTRY_COMPARE(daemon->connectionCount(), 0);
        if (closer == "daemon") {
            QTRY_COMPARE(record->runningStatus, std::optional<QString>("error"));
            QCOMPARE(consoleLines(*record).mid(lines), QStringList{line});
            QTRY_VERIFY(!heard.isEmpty());
        } else {
            // Once the console is gone nothing more can come from it.
            QTRY_COMPARE(service->consoleAttemptCount(), 0);
            QCOMPARE(record->runningStatus, std::optional<QString>("running"));
            // A server no longer listed has no terminal left.
            QCOMPARE(int(consoleLines(*record).size()), closer == "new list" ? 0 : lines);
            QVERIFY(heard.isEmpty());
        }
        QVERIFY(!record->isAuthenticated);
        service->startServer("s1");
        service->sendCommand("s1", "list");
        QVERIFY(daemon->received("send command").isEmpty());
    }

    // The client closing a console whose end is queued but not handled yet still lets it go.
    void aConsoleClosedAfterTheDaemonEndedItGoesAway_data() {
        QTest::addColumn<QString>("closer");
        QTest::newRow("disconnect") << "disconnect";
        QTest::newRow("disconnect all") << "disconnect all";
        QTest::newRow("new list") << "new list";
    }
    void aConsoleClosedAfterTheDaemonEndedItGoesAway() {
        QFETCH(QString, closer);
        auto record = authenticatedServer();
        const auto status = record->runningStatus;
        const QStringList lines = consoleLines(*record);
        QCOMPARE(service->consoleAttemptCount(), 1);
        service->setReportsPerTurn(0);
        daemon->closeConnections(4000, "daemon restarting");
        // Only the end is queued: the close frame came first, so the connection has ended.
        QTRY_COMPARE(service->pendingConsoleReports(), 1);
        if (closer == "disconnect")
            service->disconnect("s1");
        else if (closer == "disconnect all")
            service->disconnectAll();
        else
            store->setServers({});
        service->setReportsPerTurn(std::nullopt);
        QTRY_COMPARE(service->consoleAttemptCount(), 0);
        QCOMPARE(record->runningStatus, status);
        // A server no longer listed has no terminal left.
        QCOMPARE(consoleLines(*record), closer == "new list" ? QStringList() : lines);
        QVERIFY(!record->isAuthenticated);
    }

    // A burst of output waits no deeper than the terminal reaches; the other events inside it all count.
    void aBurstOfOutputWaitsOnlyAsDeepAsTheTerminalReaches() {
        auto record = authenticatedServer();
        const qsizetype bound = TerminalModel::kScrollbackLines + TerminalModel::kDefaultRows;
        constexpr int kLines = 5000;
        QSignalSpy events(service.get(), &CloudServerWebSocketService::consoleEvent);
        service->setReportsPerTurn(0);
        for (int i = 0; i < kLines; ++i) {
            if (i == 100)
                daemon->sendEvent("status", {"starting"});
            if (i == kLines - 10)
                daemon->sendEvent("status", {"running"});
            daemon->sendEvent("console output", {QStringLiteral("line %1").arg(i)});
        }
        daemon->sendEvent("stats", {"{\"uptime\":5000,\"network\":{\"rx_bytes\":7,\"tx_bytes\":9}}"});
        // Everything has arrived once the lines the terminal can hold, both statuses and the statistics wait.
        QTRY_VERIFY(service->pendingConsoleReports() == bound + 3 || service->pendingOutputHighWater() > bound);
        QCOMPARE(service->pendingOutputHighWater(), bound);

        service->setReportsPerTurn(std::nullopt);
        QTRY_VERIFY(record->uptime.has_value());
        QCOMPARE(service->pendingConsoleReports(), 0);
        QStringList statuses;
        for (const auto &args : std::as_const(events)) {
            const QJsonObject message = args.at(1).toJsonObject();
            if (message.value("event") == "status")
                statuses.append(message.value("args").toArray().first().toString());
        }
        QCOMPARE(statuses, (QStringList{"starting", "running"}));
        QCOMPARE(record->runningStatus, std::optional<QString>("running"));
        // The terminal shows the burst's last lines, in order and without a gap.
        const QStringList lines = consoleLines(*record).filter(QRegularExpression("^line \\d+$"));
        QVERIFY(lines.size() > TerminalModel::kScrollbackLines);
        const int first = kLines - int(lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), QStringLiteral("line %1").arg(first + i));
        QCOMPARE(events.count(), bound + 3);
    }

    // A listener of the console's events may close the consoles or end the service; the event then stops.
    // A burst that arrives at once is read a slice at a time, so the event loop keeps turning while it is read;
    // the terminal still ends on the burst's last lines, in order.
    void aBurstIsReadWhileTheEventLoopKeepsTurning() {
        auto record = authenticatedServer();
        const qsizetype bound = CloudServerConsoleAttempt::kMaxPendingOutput;
        constexpr int kLines = 20000;
        // Handling is held, so the read lines wait in the bounded queue; more than it holds means some are unread.
        service->setReportsPerTurn(0);
        int turnsWhileReading = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject alive; // the connection ends before what it captures
        connect(&turn, &QTimer::timeout, &alive,
                [&] { turnsWhileReading += service->pendingConsoleReports() > bound; });
        turn.start();
        for (int i = 0; i < kLines; ++i)
            daemon->sendEvent("console output", {QStringLiteral("line %1").arg(i)});
        QTRY_VERIFY(service->pendingConsoleReports() == bound && turnsWhileReading > 0);
        QCOMPARE(service->pendingOutputHighWater(), bound);
        turn.stop();

        service->setReportsPerTurn(std::nullopt);
        QTRY_VERIFY(consoleLines(*record).contains(QStringLiteral("line %1").arg(kLines - 1)));
        QCOMPARE(service->pendingConsoleReports(), 0);
        const QStringList lines = consoleLines(*record).filter(QRegularExpression("^line \\d+$"));
        QVERIFY(lines.size() > TerminalModel::kScrollbackLines);
        const int first = kLines - int(lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), QStringLiteral("line %1").arg(first + i));
    }

    // One console line far longer than a slice takes reaches the terminal a piece a turn, with the event loop
    // turning between the pieces, and ends whole, in order with the lines around it.
    void aLongLineIsWrittenOverSeveralTurns() {
        auto record = authenticatedServer();
        constexpr int kPieces = 5;
        QString longLine;
        for (int i = 0; longLine.size() < CloudServerConsoleAttempt::kLinePieceChars * kPieces; ++i)
            longLine += QStringLiteral("%1,").arg(i);
        service->setReportsPerTurn(0);
        daemon->sendEvent("console output", {"before"});
        daemon->sendEvent("console output", {longLine});
        daemon->sendEvent("console output", {"after"});
        QTRY_COMPARE(service->pendingConsoleReports(), 3);

        // The cursor at every turn of the event loop: a look posted again each turn runs between the drains,
        // which are posted events too.
        const TerminalModel *terminal = terminalOf(*record);
        QList<TerminalPoint> cursors;
        bool looking = true;
        std::function<void()> look = [&] {
            if (cursors.isEmpty() || cursors.last() != terminal->cursor())
                cursors.append(terminal->cursor());
            if (looking)
                QMetaObject::invokeMethod(this, look, Qt::QueuedConnection);
        };
        look();
        service->setReportsPerTurn(1);
        QTRY_VERIFY(consoleLines(*record).contains("after"));
        looking = false;
        QCoreApplication::processEvents();
        // Where it started, after "before", after each piece, after "after".
        QVERIFY2(cursors.size() >= kPieces + 3, qPrintable(QString::number(cursors.size())));
        // The line's rows, wrapped at the terminal's width, hold it whole.
        const int first = rowOf(*record, "before") + 1;
        const int last = rowOf(*record, "after") - 1;
        QCOMPARE(terminal->text({first, 0}, {last, terminal->columns()}).remove('\n'), longLine);
        QCOMPARE(service->pendingConsoleReports(), 0);
    }

    // A frame of megabytes is read on a worker thread while it keeps its place in the queue, then reaches the
    // terminal a piece a turn as any long line does, with a listener attached as without: the listener hears of
    // each line once it shows.
    void aHugeFrameIsHandedOverInSlicesWhileListened() {
        auto record = authenticatedServer();
        QString hugeLine;
        for (int i = 0; hugeLine.size() <= CloudServerConsoleAttempt::kReadAsideChars; ++i)
            hugeLine += QStringLiteral("%1,").arg(i);
        const int pieces = int(hugeLine.size() / CloudServerConsoleAttempt::kLinePieceChars);
        // Wide enough that the terminal keeps the whole line, wrapped, and the lines around it.
        TerminalModel *terminal = terminalOf(*record);
        terminal->resize(1024, TerminalModel::kDefaultRows);
        QVERIFY(hugeLine.size() / terminal->columns() + 3 < TerminalModel::kScrollbackLines);
        // The line's rows, wrapped at the terminal's width, right above the cursor.
        const auto shown = [&](const QString &line) {
            const int rows = int((line.size() + terminal->columns() - 1) / terminal->columns());
            const int row = terminal->cursor().row;
            return terminal->text({row - rows, 0}, {row - 1, terminal->columns()}).remove('\n') == line;
        };
        QStringList heard;
        QList<bool> shownWhenHeard;
        QObject alive; // the connection ends before what it captures
        QObject::connect(service.get(), &CloudServerWebSocketService::consoleEvent, &alive,
                         [&](const QString &, const QJsonObject &message) {
                             if (message.value("event") != "console output")
                                 return;
                             const QString line = message.value("args").toArray().first().toString();
                             heard.append(line.left(20));
                             shownWhenHeard.append(shown(line));
                         });
        service->setReportsPerTurn(0);
        daemon->sendEvent("console output", {"before"});
        daemon->sendEvent("console output", {hugeLine});
        daemon->sendEvent("console output", {"after"});
        // Handling is held: the huge frame waits in its place, read aside.
        QTRY_VERIFY(service->pendingConsoleReports() == 3 && service->unreadConsoleFrames() == 0);
        QCOMPARE(service->consoleFramesReadAside(), 1);

        QList<TerminalPoint> cursors;
        bool looking = true;
        std::function<void()> look = [&] {
            if (cursors.isEmpty() || cursors.last() != terminal->cursor())
                cursors.append(terminal->cursor());
            if (looking)
                QMetaObject::invokeMethod(this, look, Qt::QueuedConnection);
        };
        look();
        service->setReportsPerTurn(1);
        QTRY_COMPARE(heard.size(), 3);
        looking = false;
        QCoreApplication::processEvents();
        QVERIFY2(cursors.size() >= pieces + 3, qPrintable(QString::number(cursors.size())));
        QCOMPARE(heard, (QStringList{"before", hugeLine.left(20), "after"}));
        QCOMPARE(shownWhenHeard, (QList<bool>{true, true, true}));
        const int first = rowOf(*record, "before") + 1;
        const int last = rowOf(*record, "after") - 1;
        QCOMPARE(terminal->text({first, 0}, {last, terminal->columns()}).remove('\n'), hugeLine);
        QCOMPARE(service->pendingConsoleReports(), 0);
        QCOMPARE(service->consoleFramesReadAside(), 0);
    }

    void aListenerClosingTheConsolesStopsTheEvent_data() {
        QTest::addColumn<QString>("closer");
        QTest::addColumn<QString>("event");
        QTest::newRow("disconnect on a status") << "disconnect"
                                                << "status";
        QTest::newRow("disconnect all on a status") << "disconnect all"
                                                    << "status";
        QTest::newRow("new list on a status") << "new list"
                                              << "status";
        QTest::newRow("service ended on a status") << "end service"
                                                   << "status";
        QTest::newRow("disconnect all on auth success") << "disconnect all"
                                                        << "auth success";
        QTest::newRow("service ended on auth success") << "end service"
                                                       << "auth success";
    }
    void aListenerClosingTheConsolesStopsTheEvent() {
        QFETCH(QString, closer);
        QFETCH(QString, event);
        daemon->setSimulation(false);
        auto record = makeServer("s1");
        serveTickets("s1");
        store->setServers({record});
        QTRY_COMPARE(daemon->received("auth").size(), 1);
        if (event != "auth success") {
            daemon->sendEvent("auth success");
            QTRY_COMPARE(daemon->received("send logs").size(), 1);
        }
        const auto status = record->runningStatus;
        const QStringList lines = consoleLines(*record);
        const int sent = int(daemon->received().size());
        QCoreApplication::processEvents();
        heard.clear();
        bool listened = false;
        QObject alive; // the connection ends before what it captures
        QObject::connect(service.get(), &CloudServerWebSocketService::consoleEvent, &alive,
                         [&](const QString &, const QJsonObject &message) {
                             if (message.value("event") != event)
                                 return;
                             listened = true;
                             if (closer == "disconnect")
                                 service->disconnect("s1");
                             else if (closer == "disconnect all")
                                 service->disconnectAll();
                             else if (closer == "new list")
                                 store->setServers({});
                             else
                                 service.reset();
                         });
        daemon->sendEvent(event, {"running"});
        QTRY_VERIFY(listened);
        QTRY_COMPARE(daemon->connectionCount(), 0);
        QCOMPARE(heard, QStringList());
        QCOMPARE(record->runningStatus, status);
        QCOMPARE(consoleLines(*record), closer == "new list" ? QStringList() : lines);
        // Nothing more went out after "auth success" either.
        QCOMPARE(int(daemon->received().size()), sent);
    }

    void aNewerListStopsTheOlderPassAndClosesItsPendingConsoles() {
        daemon->setSimulation(false);
        FakeConsoleDaemon other;
        QVERIFY(other.listen());
        Gate slowTicket;
        int ticketsForB = 0;
        bool slowTicketDone = false;
        service->setTicketSource([&](QString id) -> QCoro::Task<cloud::WebsocketInfo> {
            if (id == "b" && ticketsForB++ == 0) {
                co_await slowTicket.wait();
                slowTicketDone = true;
            }
            FakeConsoleDaemon &target = id == "a" ? *daemon : other;
            co_return cloud::WebsocketInfo{target.url(), target.issueToken(600000)};
        });
        // Also when a check fails: the waiting ticket ends (it resumes in a later turn) while what it uses still
        // exists, then the source goes.
        const auto releaseTheTicket = qScopeGuard([&] {
            slowTicket.release();
            if (!QTest::qWaitFor([&] { return slowTicket.calls == 0 || slowTicketDone; }, kWaitBoundMs))
                qWarning("the slow ticket never ended");
            service->setTicketSource({});
        });
        // The first pass leaves "a" waiting for "auth success" and waits for the ticket of "b".
        store->setServers({makeServer("a"), makeServer("b")});
        QTRY_COMPARE(daemon->received("auth").size(), 1);
        QCOMPARE(slowTicket.calls, 1);

        auto newB = makeServer("b");
        store->setServers({newB});
        QTRY_COMPARE(daemon->connectionCount(), 0);
        QTRY_VERIFY(newB->isAuthenticated);
        QCOMPARE(other.connectionCount(), 1);

        // The older pass resumes and stops: "b" keeps its console, and no other one is opened.
        slowTicket.release();
        QTRY_VERIFY(slowTicketDone);
        QCOMPARE(service->consoleAttemptCount(), 1);
        other.sendEvent("console output", {"still here"});
        QTRY_VERIFY(consoleLines(*newB).contains("still here"));
        QCOMPARE(service->consoleAttemptCount(), 1);
        QCOMPARE(ticketsForB, 2);
        QVERIFY(newB->isAuthenticated);
        QCOMPARE(newB->runningStatus, std::optional<QString>("offline"));
        QCOMPARE(other.received("auth").size(), 1);
    }

    // A new list's record of a server whose console stays authenticated takes its live state and keeps the
    // terminal, and the console goes on writing there without connecting again.
    void aReplacedRecordKeepsItsConsoleWhileItStaysAuthenticated() {
        auto record = authenticatedServer();
        daemon->sendEvent("status", {"running"});
        daemon->sendEvent("stats", {R"({"uptime":5000,"cpu_absolute":12.5,"memory_bytes":1024,"disk_bytes":2048,)"
                                    R"("network":{"rx_bytes":7,"tx_bytes":9}})"});
        showMarker(*record, "kept line");
        QCOMPARE(record->uptime, std::optional<qint64>(5000));
        TerminalModel *terminal = terminalOf(*record);
        QVERIFY(terminal);

        auto fresh = makeServer("s1");
        store->setServers({fresh});
        QCOMPARE(store->getServerById("s1"), fresh);
        QVERIFY(fresh->isAuthenticated);
        QVERIFY(!record->isAuthenticated);
        QCOMPARE(fresh->getDisplayStatusTitle(), QStringLiteral("运行中"));
        QCOMPARE(fresh->uptime, std::optional<qint64>(5000));
        QCOMPARE(fresh->cpuAbsolute, std::optional<double>(12.5));
        QCOMPARE(fresh->txBytes, std::optional<qint64>(9));
        QCOMPARE(terminalOf(*fresh), terminal);
        QVERIFY(consoleLines(*fresh).contains("kept line"));
        showMarker(*fresh, "after the list");
        QCOMPARE(daemon->received("auth").size(), 1);
        QCOMPARE(service->consoleAttemptCount(), 1);
    }

    // The console's lines share one terminal, each hiding the cursor before its text; a console that opens
    // again on the same record hides it without moving it.
    void consoleLinesShareOneTerminal() {
        auto record = authenticatedServer();
        TerminalModel *terminal = terminalOf(*record);
        QVERIFY(terminal && store->terminalSelection("s1"));
        QCOMPARE(terminal->columns(), TerminalModel::kDefaultColumns);
        QCOMPARE(terminal->screenRows(), TerminalModel::kDefaultRows);
        QVERIFY(!terminal->cursorVisible());
        daemon->sendEvent("console output", {"\033[1;32mone\033[0m"});
        // A line that shows the cursor again: the next line hides it before its text.
        daemon->sendEvent("console output", {"two\033[?25h"});
        QTRY_COMPARE(terminal->rowText(1), QStringLiteral("two"));
        QVERIFY(terminal->cursorVisible());
        daemon->sendEvent("console output", {"three"});
        QTRY_COMPARE(terminal->rowText(2), QStringLiteral("three"));
        QVERIFY(!terminal->cursorVisible());
        daemon->sendEvent("console output", {"four\033[?25h"});
        QTRY_COMPARE(terminal->rowText(3), QStringLiteral("four"));
        QCOMPARE(terminalOf(*record), terminal);
        QCOMPARE(terminal->rowText(0), QStringLiteral("one"));
        QCOMPARE(terminal->cursor().row, 4);
        QCOMPARE(terminal->cursor().column, 0);
        QVERIFY(terminal->cursorVisible());

        service->disconnect("s1");
        QTRY_COMPARE(daemon->connectionCount(), 0);
        await(service->connect("s1", cloud::WebsocketInfo{daemon->url(), daemon->issueToken(600000)}));
        QTRY_COMPARE(daemon->received("auth").size(), 2);
        daemon->sendEvent("auth success");
        QTRY_VERIFY(record->isAuthenticated);
        QCOMPARE(terminalOf(*record), terminal);
        QVERIFY(!terminal->cursorVisible());
        QCOMPARE(terminal->cursor().row, 4);
    }

    void theTokenGoesOnlyToAWebSocketAddressWithAHost_data() {
        QTest::addColumn<QString>("socket");
        QTest::addColumn<QString>("line");
        const QString notWebSocket = "连接创建失败: 控制台地址不是 ws:// 或 wss:// 地址";
        QTest::newRow("file") << "file:///tmp/console" << notWebSocket;
        QTest::newRow("http") << "http://127.0.0.1:%1/console" << notWebSocket;
        QTest::newRow("no host") << "ws:///console" << notWebSocket;
        QTest::newRow("no URI") << "ws://127.0.0.1:%1 /con sole"
                                << "连接创建失败: 控制台地址无效";
    }
    void theTokenGoesOnlyToAWebSocketAddressWithAHost() {
        QFETCH(QString, socket);
        QFETCH(QString, line);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        auto record = makeServer("s1");
        serveTickets("s1", socket.contains("%1") ? socket.arg(listener.serverPort()) : socket);
        store->setServers({record});
        QTRY_COMPARE(record->runningStatus, std::optional<QString>("error"));
        QCOMPARE(consoleLines(*record), QStringList{line});
        // Refused before any console was opened, so nothing could carry the token anywhere.
        QCOMPARE(service->consoleAttemptCount(), 0);
    }

    // A flood of frames waits no deeper than its bound; unreadable ones leave one short log line per run.
    void aFloodOfFramesStaysBoundedAndUnreadableOnesAreLoggedOncePerRun_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<qsizetype>("bound");
        QTest::addColumn<int>("logLines");
        const qsizetype events = CloudServerConsoleAttempt::kMaxPendingEvents;
        QTest::newRow("no JSON") << QString(3000, QLatin1Char('x')) << qsizetype(1) << 1;
        QTest::newRow("a JSON list") << "[1,2,3]" << qsizetype(1) << 1;
        QTest::newRow("cut JSON") << "{\"event\":\"console output\",\"args\":[\"" + QString(500, 'y') << qsizetype(1)
                                  << 1;
        QTest::newRow("events") << CloudServerWebSocketService::frame("stats", {"{\"uptime\":1,\"network\":{}}"})
                                << events << 0;
    }
    void aFloodOfFramesStaysBoundedAndUnreadableOnesAreLoggedOncePerRun() {
        QFETCH(QString, frame);
        QFETCH(qsizetype, bound);
        QFETCH(int, logLines);
        LogCapture log;
        auto record = authenticatedServer();
        const auto unreadableLines = [] { return LogCapture::lines().filter("消息解析错误").size(); };
        constexpr int kFrames = 5000;
        service->setReportsPerTurn(0);
        for (int i = 0; i < kFrames; ++i)
            daemon->sendRaw(frame);
        daemon->sendEvent("console output", {"after the flood"});
        // Everything has arrived once the line after the flood waits, read, behind what the bound keeps (a frame
        // still unread would count as a report too).
        QTRY_VERIFY((service->unreadConsoleFrames() == 0 && service->pendingConsoleReports() == bound + 1) ||
                    service->pendingReportsHighWater() > bound + 1);
        QCOMPARE(service->pendingReportsHighWater(), bound + 1);

        service->setReportsPerTurn(std::nullopt);
        QTRY_VERIFY(consoleLines(*record).contains("after the flood"));
        QCOMPARE(unreadableLines(), logLines);
        if (logLines) {
            const QString line = LogCapture::lines().filter("消息解析错误").first();
            QVERIFY(line.endsWith(frame.left(CloudServerConsoleAttempt::kLoggedFrameChars)));
            if (frame.size() > CloudServerConsoleAttempt::kLoggedFrameChars)
                QVERIFY(!line.contains(frame.left(CloudServerConsoleAttempt::kLoggedFrameChars + 1)));
            // A readable frame ends the run: the next unreadable one is logged again.
            daemon->sendRaw(frame);
            daemon->sendRaw(frame);
            showMarker(*record, "second run");
            QCOMPARE(unreadableLines(), 2);
        }
        // The console still works both ways.
        sendMarker("s1", "still here");
        daemon->sendEvent("status", {"running"});
        QTRY_COMPARE(record->getDisplayStatusTitle(), QStringLiteral("运行中"));
    }

    // Console output in the forms daemons write it and in unusual ones reaches the terminal and the listeners alike.
    void consoleOutputReadsTheSameInEveryForm_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("event first") << "{\"event\":\"console output\",\"args\":[\"\\u001b[32mgreen\\u001b[0m\"]}"
                                     << QStringList{"green"};
        QTest::newRow("args first with spaces")
            << "{ \"args\": [\"a \\\"b\\\" \\ud83d\\ude00\"], \"event\": \"console output\" }"
            << QStringList{QString::fromUtf8("a \"b\" 😀")};
        QTest::newRow("lone surrogate escape")
            << "{\"event\":\"console output\",\"args\":[\"x\\ud83dy\"]}" << QStringList{"x?y"};
        QTest::newRow("two arguments") << "{\"event\":\"console output\",\"args\":[\"first\",\"second\"]}"
                                       << QStringList{"first"};
        QTest::newRow("null") << "{\"event\":\"console output\",\"args\":[null]}" << QStringList{};
        QTest::newRow("empty") << "{\"event\":\"console output\",\"args\":[\"\"]}" << QStringList{};
    }
    void consoleOutputReadsTheSameInEveryForm() {
        QFETCH(QString, frame);
        QFETCH(QStringList, lines);
        auto record = authenticatedServer();
        const QStringList before = consoleLines(*record);
        QList<QJsonObject> events;
        // The listeners hear of a line once the terminal shows it.
        QList<QStringList> shownWhenHeard;
        QObject alive; // the connection ends before what it captures
        QObject::connect(service.get(), &CloudServerWebSocketService::consoleEvent, &alive,
                         [&](const QString &, const QJsonObject &message) {
                             events.append(message);
                             shownWhenHeard.append(consoleLines(*record).mid(before.size()));
                         });
        daemon->sendRaw(frame);
        // Lines that came together are written together and heard of after: the marker waits for the frame's turn.
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events.first(), QJsonDocument::fromJson(frame.toUtf8()).object());
        QCOMPARE(shownWhenHeard.first(), lines);
        showMarker(*record, "marker");
        QCOMPARE(consoleLines(*record).mid(before.size()), lines + QStringList{"marker"});
        QCOMPARE(events.size(), 2);
    }

    // The installation and restore events set the title and write their notices in bold yellow.
    void installAndRestoreEventsSetTheTitleAndTheConsole_data() {
        QTest::addColumn<QString>("installStatus");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QJsonArray>("args");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("install output") << ""
                                        << "install output" << QJsonArray{"下载 server.jar"} << "运行中"
                                        << QStringList{"【安装中】 下载 server.jar"};
        QTest::newRow("empty install output") << ""
                                              << "install output" << QJsonArray{""} << "运行中" << QStringList{};
        QTest::newRow("install started") << ""
                                         << "install started" << QJsonArray{} << "安装中" << QStringList{};
        QTest::newRow("install completed") << ""
                                           << "install completed" << QJsonArray{} << "已停止" << QStringList{};
        QTest::newRow("status while installing")
            << "installing"
            << "status" << QJsonArray{"running"} << "安装中" << QStringList{"服务器状态:安装中"};
        QTest::newRow("status after installing")
            << ""
            << "status" << QJsonArray{"starting"} << "启动中" << QStringList{"服务器状态:启动中"};
        QTest::newRow("restoring") << ""
                                   << "daemon message" << QJsonArray{"backup 3 (restoring)"} << "回档中"
                                   << QStringList{"【正在回档】 backup 3 (restoring)"};
        QTest::newRow("other daemon message")
            << ""
            << "daemon message" << QJsonArray{"disk 80%"} << "运行中" << QStringList{};
        QTest::newRow("restore completed") << ""
                                           << "backup restore completed" << QJsonArray{} << "已停止"
                                           << QStringList{"【回档完成】你现在可以启动服务器了"};
    }
    void installAndRestoreEventsSetTheTitleAndTheConsole() {
        QFETCH(QString, installStatus);
        QFETCH(QString, event);
        QFETCH(QJsonArray, args);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QJsonObject json{{"id", "s1"}, {"name", "Server s1"}, {"state", "normal"}};
        if (!installStatus.isEmpty())
            json.insert("installStatus", installStatus);
        auto record = authenticatedServer(CloudServer::fromJson(json));
        if (installStatus.isEmpty()) {
            daemon->sendEvent("status", {"running"});
            QTRY_COMPARE(record->getDisplayStatusTitle(), QStringLiteral("运行中"));
        }
        const qsizetype before = consoleLines(*record).size();
        daemon->sendEvent(event, args);
        showMarker(*record, "marker");
        QCOMPARE(record->getDisplayStatusTitle(), title);
        QStringList added = consoleLines(*record).mid(before);
        added.removeLast();
        QCOMPARE(added, lines);
        for (const QString &line : std::as_const(lines)) {
            const auto cell = terminalOf(*record)->row(rowOf(*record, line)).first();
            QVERIFY(cell.bold);
            QVERIFY(cell.foreground.red() > 128 && cell.foreground.green() > 128 && cell.foreground.blue() < 128);
        }
    }

    // A list too long to hold every console: a server gets a ticket only while something shows it, no more than
    // a few are asked for at once, and a viewer that goes leaves its console open.
    void aLongListOpensTheConsolesOfTheServersShownAFewAtATime() {
        constexpr int kListed = CloudServerWebSocketService::kOpenEveryConsoleUpTo + 52;
        constexpr int kShown = 10;
        Gate tickets;
        QStringList asked;
        int asking = 0;
        int mostAsking = 0;
        service->setTicketSource([&](QString id) -> QCoro::Task<cloud::WebsocketInfo> {
            asked.append(id);
            mostAsking = std::max(mostAsking, ++asking);
            co_await tickets.wait();
            --asking;
            co_return cloud::WebsocketInfo{daemon->url(), daemon->issueToken(600000)};
        });
        const auto releaseTheTickets = qScopeGuard([&] {
            if (!QTest::qWaitFor(
                    [&] {
                        tickets.release();
                        return asking == 0;
                    },
                    kWaitBoundMs))
                qWarning("a ticket never ended");
            service->setTicketSource({});
        });
        QList<CloudServerPtr> list;
        for (int i = 0; i < kListed; ++i)
            list.append(makeServer(QStringLiteral("s%1").arg(i)));
        store->setServers(list);
        // The list alone asks for nothing: the asking is done by the time the list is set.
        QCOMPARE(asked, QStringList());

        std::vector<std::unique_ptr<QObject>> viewers;
        QStringList shown;
        for (int i = 0; i < kShown; ++i) {
            viewers.push_back(std::make_unique<QObject>());
            shown.append(QStringLiteral("s%1").arg(i * 7));
            service->show(viewers.back().get(), shown.last());
        }
        QTRY_COMPARE(tickets.calls, CloudServerWebSocketService::kMaxTicketsAtOnce);
        QCOMPARE(asked.size(), CloudServerWebSocketService::kMaxTicketsAtOnce);
        // The others wait their turn, showing that they are being connected.
        QCOMPARE(store->getServerById(shown.last())->getDisplayStatusTitle(), QStringLiteral("正在连接"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                tickets.release();
                return daemon->authenticatedCount() == kShown;
            },
            kWaitBoundMs));
        QCOMPARE(mostAsking, CloudServerWebSocketService::kMaxTicketsAtOnce);
        QStringList sorted = asked;
        sorted.sort();
        shown.sort();
        QCOMPARE(sorted, shown);
        for (const QString &id : std::as_const(shown))
            QTRY_VERIFY(store->getServerById(id)->isAuthenticated);

        // A viewer shown another server opens that one's console; one that goes leaves its console open.
        service->show(viewers.front().get(), QStringLiteral("s99"));
        viewers.back().reset();
        QVERIFY(QTest::qWaitFor(
            [&] {
                tickets.release();
                return daemon->authenticatedCount() == kShown + 1;
            },
            kWaitBoundMs));
        QCOMPARE(asked.size(), kShown + 1);
        QTRY_VERIFY(store->getServerById(QStringLiteral("s99"))->isAuthenticated);
        QVERIFY(store->getServerById(QStringLiteral("s63"))->isAuthenticated);
        QCOMPARE(service->consoleAttemptCount(), kShown + 1);
    }

    // Past the bound of open consoles, those of the servers shown least recently close; those shown stay.
    void pastTheBoundTheConsolesShownLeastRecentlyClose() {
        constexpr int kBound = CloudServerWebSocketService::kMaxOpenConsoles;
        constexpr int kMore = 10;
        service->setTicketSource([this](QString) -> QCoro::Task<cloud::WebsocketInfo> {
            co_return cloud::WebsocketInfo{daemon->url(), daemon->issueToken(600000)};
        });
        const auto dropTheSource = qScopeGuard([&] { service->setTicketSource({}); });
        QList<CloudServerPtr> list;
        for (int i = 0; i < kBound + 2 * kMore; ++i)
            list.append(makeServer(QStringLiteral("s%1").arg(i)));
        store->setServers(list);
        std::vector<std::unique_ptr<QObject>> viewers;
        for (int i = 0; i < kBound; ++i) {
            viewers.push_back(std::make_unique<QObject>());
            service->show(viewers.back().get(), QStringLiteral("s%1").arg(i));
        }
        QTRY_COMPARE(daemon->authenticatedCount(), kBound);
        // The first ones stop being shown, first to last; then others are shown.
        for (int i = 0; i < kMore; ++i)
            viewers[size_t(i)].reset();
        for (int i = kBound; i < kBound + kMore; ++i) {
            viewers.push_back(std::make_unique<QObject>());
            service->show(viewers.back().get(), QStringLiteral("s%1").arg(i));
        }
        QTRY_VERIFY(store->getServerById(QStringLiteral("s%1").arg(kBound + kMore - 1))->isAuthenticated);
        QTRY_COMPARE(daemon->connectionCount(), kBound);
        const auto signedIn = [&] {
            QList<int> out;
            for (int i = 0; i < kBound + 2 * kMore; ++i)
                if (store->getServerById(QStringLiteral("s%1").arg(i))->isAuthenticated)
                    out.append(i);
            return out;
        };
        QList<int> expected;
        for (int i = kMore; i < kBound + kMore; ++i)
            expected.append(i);
        QTRY_COMPARE(signedIn(), expected);
        QCOMPARE(service->consoleAttemptCount(), kBound);
    }

    // A console that fails is opened again after a wait that doubles with each failure in a row; the failure is
    // logged once and written to the console once while it repeats.
    void aFailedConsoleIsOpenedAgainAfterAGrowingWait_data() {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("lines");
        QTest::newRow("no ticket") << "no ticket"
                                   << "获取WebSocket连接信息失败: 服务器不存在" << 0;
        QTest::newRow("unreachable") << "unreachable"
                                     << "WebSocket连接关闭，认证未完成" << 2;
        QTest::newRow("token refused") << "token refused"
                                       << "WebSocket连接关闭，认证未完成" << 0;
        QTest::newRow("silent after the upgrade") << "silent"
                                                  << "WebSocket原始流错误: WebSocket连接长时间无响应" << 2;
        QTest::newRow("a byte at a time") << "trickle"
                                          << "WebSocket原始流错误: WebSocket连接长时间无响应" << 2;
    }
    void aFailedConsoleIsOpenedAgainAfterAGrowingWait() {
        QFETCH(QString, peer);
        QFETCH(QString, logged);
        QFETCH(int, lines);
        constexpr int kFirstWaitMs = 40;
        constexpr int kAsks = 4;
        service->setRetryPolicy({kFirstWaitMs, 3600000, 3600000});
        service->setKeepAliveMs(50);
        ClosingListener unreachable;
        QVERIFY(unreachable.listen());
        RawWebSocketServer raw;
        QVERIFY(raw.listen());
        // One byte of an endless frame every few milliseconds on the latest connection: never a whole frame.
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, &raw, [&raw] {
            if (raw.isHandshakeDone())
                raw.send("x");
        });
        if (peer == "trickle") {
            raw.setResponder([](const QByteArray &request) {
                return RawWebSocketServer::acceptingResponse(request) + QByteArray("\x81\x7e\xff\xff", 4);
            });
            trickle.start(10);
        }
        QElapsedTimer clock;
        clock.start();
        QList<qint64> asks;
        service->setTicketSource([&](QString) -> QCoro::Task<cloud::WebsocketInfo> {
            asks.append(clock.elapsed());
            if (peer == "no ticket")
                throw std::runtime_error("服务器不存在");
            if (peer == "unreachable")
                co_return cloud::WebsocketInfo{unreachable.url(), "t"};
            if (peer == "token refused")
                co_return cloud::WebsocketInfo{daemon->url(), "not-a-token"};
            co_return cloud::WebsocketInfo{raw.wsUrl(), "t"};
        });
        const auto dropTheSource = qScopeGuard([&] { service->setTicketSource({}); });
        LogCapture log;
        auto record = makeServer("s1");
        store->setServers({record});
        QTRY_VERIFY(asks.size() > kAsks);
        service->disconnectAll();
        for (int i = 1; i <= kAsks; ++i) {
            const qint64 wait = qint64(kFirstWaitMs) << (i - 1);
            // Coarse timers may fire up to 5 % early.
            QVERIFY2(
                asks[i] - asks[i - 1] >= wait * 9 / 10,
                qPrintable(QStringLiteral("ask %1 came %2 ms after the one before").arg(i).arg(asks[i] - asks[i - 1])));
        }
        QCOMPARE(LogCapture::lines().filter(logged).size(), 1);
        QCOMPARE(consoleLines(*record).size(), lines);
    }

    // A console that goes quiet after signing in is closed and opened again; the new one asks for the logs it
    // may have missed.
    void aConsoleThatGoesQuietIsOpenedAgainAndAsksForItsLogs() {
        service->setRetryPolicy({10, 3600000, 3600000});
        service->setKeepAliveMs(50);
        RawWebSocketServer raw;
        QVERIFY(raw.listen());
        // Signs in at once, then says nothing more.
        raw.setResponder([](const QByteArray &request) {
            return RawWebSocketServer::acceptingResponse(request) +
                   RawWebSocketServer::frame(1, R"({"event":"auth success","args":[]})");
        });
        int tickets = 0;
        service->setTicketSource([&](QString) -> QCoro::Task<cloud::WebsocketInfo> {
            ++tickets;
            co_return cloud::WebsocketInfo{raw.wsUrl(), "t"};
        });
        const auto dropTheSource = qScopeGuard([&] { service->setTicketSource({}); });
        auto record = makeServer("s1");
        store->setServers({record});
        const auto askedForLogs = [&raw] {
            for (const auto &frame : raw.receivedFrames())
                if (frame.payload.contains("\"send logs\""))
                    return true;
            return false;
        };
        QTRY_VERIFY(askedForLogs());
        QTRY_COMPARE(raw.requests().size(), 2);
        QTRY_VERIFY(askedForLogs());
        QCOMPARE(tickets, 2);
        QVERIFY(consoleLines(*record).contains("连接错误: WebSocket连接长时间无响应"));
        QTRY_VERIFY(record->isAuthenticated);
    }

    // The same failure of many servers is logged once, also when another console signs in meanwhile.
    void aFailureManyServersShareIsLoggedOnce() {
        service->setRetryPolicy({10, 3600000, 3600000});
        int asks = 0;
        service->setTicketSource([&](QString id) -> QCoro::Task<cloud::WebsocketInfo> {
            if (id == "working")
                co_return cloud::WebsocketInfo{daemon->url(), daemon->issueToken(600000)};
            ++asks;
            throw std::runtime_error("服务器繁忙");
        });
        const auto dropTheSource = qScopeGuard([&] { service->setTicketSource({}); });
        LogCapture log;
        QList<CloudServerPtr> list;
        for (int i = 0; i < 5; ++i)
            list.append(makeServer(QStringLiteral("s%1").arg(i)));
        auto working = makeServer("working");
        list.append(working);
        store->setServers(list);
        QTRY_VERIFY(working->isAuthenticated);
        const int asked = asks;
        QTRY_VERIFY(asks >= asked + 10);
        service->disconnectAll();
        QCOMPARE(LogCapture::lines().filter("服务器繁忙").size(), 1);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(list[i]->runningStatus, std::optional<QString>("error"));
    }

    // Each visit of the server list loads it again. A console whose daemon closes the connection before it signs in
    // waits its turn through the loads: not one more ticket, and its failure lines once in the log, not once a load.
    void aFailedConsoleWaitsThroughReloadsOfTheList() {
        ClosingListener closing;
        QVERIFY(closing.listen());
        serveTickets("s1", closing.url());
        LogCapture log;
        auto record = makeServer("s1");
        store->setServers({record});
        QTRY_COMPARE(record->runningStatus, std::optional<QString>("error"));
        QTRY_VERIFY(LogCapture::contains(QStringLiteral("WebSocket连接关闭，认证未完成")));
        for (int load = 0; load < 5; ++load) {
            record = makeServer("s1");
            store->setServers({record});
            // The new record shows the failure too, while its console waits.
            QTRY_COMPARE(record->runningStatus, std::optional<QString>("error"));
        }
        QCOMPARE(server->requestCount("/servers/getWebsocket/s1"), 1);
        QCOMPARE(LogCapture::lines().filter(QStringLiteral("WebSocket连接关闭，认证未完成")).size(), 1);
        QCOMPARE(LogCapture::lines().filter(QStringLiteral("WebSocket原始流错误")).size(), 1);
    }

    void noTokenReachesTheDebugOutput() {
        LogCapture log;
        daemon->setTokenWarningMs(599990);
        auto record = makeServer("s1");
        auto broken = makeServer("s2");
        serveTickets("s1");
        ClosingListener unreachable;
        QVERIFY(unreachable.listen());
        serveTickets("s2", unreachable.url());
        store->setServers({record, broken});
        QTRY_COMPARE(broken->runningStatus, std::optional<QString>("error"));
        // The warning comes at once, so renewals follow.
        QTRY_VERIFY(daemon->received("auth").size() >= 3);
        daemon->sendRaw("not json");
        QTRY_VERIFY(LogCapture::contains("消息解析错误"));
        QVERIFY(LogCapture::contains("令牌即将过期"));
        QVERIFY(LogCapture::contains("WebSocket连接错误"));
        for (const QString &token : std::as_const(issuedTokens))
            for (const QString &line : LogCapture::lines())
                QVERIFY2(!line.contains(token.left(8)), qPrintable(line));
    }
};

KIVO_TEST(TestCloudServerWebSocketService)
#include "test_cloud_server_web_socket_service.moc"
