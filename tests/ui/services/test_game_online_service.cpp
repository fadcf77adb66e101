#include "core/game/game_online_fakes.h"
#include "core/services/log_capture.h"
#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "platform/engine_programs.h"
#include "services/core_services.h"
#include "services/game/game_online_service.h"
#include "services/game_online_presenter.h"
#include "services/memory_secret_backend.h"
#include "utils/start_detached.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kGameOnlineServiceRoom = QStringLiteral("room-7");
const QString kNwid = QStringLiteral("8056c2e21c000007");
const QString kGameOnlineServiceVirtualIp = QStringLiteral("127.1.53.7");
const QString kOwnerIp = QStringLiteral("127.1.53.1");
const QString kOwnerNode = QStringLiteral("a1b2c3d4e5");

// Latencies the loop's pings answer, per address; -1 for any other address.
struct ScriptedPing {
    QHash<QString, int> latency;
    QStringList pinged;
};

QCoro::Task<int> pingWith(std::shared_ptr<ScriptedPing> script, QString address) {
    script->pinged.append(address);
    co_return script->latency.value(address, -1);
}

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QJsonObject nodeConfig(int port) {
    return {{"planet", QJsonObject{{"data", QJsonArray{1, 2, 250}}}},
            {"localConf", QJsonObject{{"settings", QJsonObject{{"primaryPort", port}}}}}};
}

} // namespace

class TestGameOnlineService : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<CoreServices> core;
    // What the member sees of the engine's announcements, as the app shows it.
    std::unique_ptr<GameOnlinePresenter> presenter;
    std::unique_ptr<RecordingToasts> toasts;
    std::unique_ptr<ExtraNavigator> navigator;
    std::shared_ptr<ScriptedPing> ping;
    FakeScreen screen;
    quint16 port = 0;
    QStringList steps;
    // This test's own copy of the node stand-in: the engine stops leftovers of its node program by path, and
    // another test process may run the stand-in meanwhile.
    QString nodeProgram;

    GameOnlineService &engine() { return core->gameOnline; }
    QString dataFolder() const { return dir->filePath(QStringLiteral("data")); }

    // The engine over the fake server and the node stand-in; `fakeNode` is written as the node's settings.
    void build(const QJsonObject &fakeNode = {}, const QString &program = {}, int rejoinWaitMs = 10000,
               int addressDeadlineMs = 0) {
        presenter.reset();
        core.reset();
        CoreServiceOptions options = fastEngineOptions(server->baseUrl(), server->wsUrl(), dir->path(),
                                                       program.isEmpty() ? nodeProgram : program);
        options.rejoinWaitMs = rejoinWaitMs;
        if (addressDeadlineMs > 0)
            options.gameOnline.timings.addressDeadlineMs = addressDeadlineMs;
        options.gameOnline.ping = [script = ping](QString address) { return pingWith(script, address); };
        core = std::make_unique<CoreServices>(std::move(options));
        engine().setScreen(&screen);
        presenter = std::make_unique<GameOnlinePresenter>(engine(), screen);
        QDir().mkpath(dataFolder());
        QFile settings(QDir(dataFolder()).filePath(QStringLiteral("fakenode.json")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        QJsonObject node = fakeNode;
        if (!node.contains("virtualIp"))
            node.insert("virtualIp", kGameOnlineServiceVirtualIp);
        settings.write(QJsonDocument(node).toJson());
        connect(&engine().loadingState(), &GameLoadingState::changed, this,
                [this] { steps.append(engine().loadingState().message()); });
    }

    void signIn() {
        const QJsonObject user{{"id", "10001"}, {"nickname", "p"}, {"nicknameCode", "0001"}};
        await(core->user.saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        QTRY_VERIFY(core->webSocket.isConnected());
        server->clearRequests();
    }

    QStringList gamePaths() const {
        QStringList paths;
        for (const RecordedRequest &r : server->requests())
            if (r.path.startsWith(QLatin1String("/game")))
                paths.append(r.path);
        return paths;
    }

    QList<QJsonObject> latencyReports() const {
        QList<QJsonObject> reports;
        for (const QString &frame : server->receivedFrames()) {
            const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
            if (message.value("type") == QLatin1String("upload_latency"))
                reports.append(message.value("body").toObject());
        }
        return reports;
    }

    bool nodeRunning() { return !platform::ProcessControl::system().processesOf(nodeProgram).isEmpty(); }

    QCoro::Task<bool> join(bool isInit = false) {
        return engine().initialize(kGameOnlineServiceRoom, nodeConfig(port), kNwid, QStringLiteral("pw"), isInit);
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        nodeProgram = dir->filePath(QStringLiteral("fakenode"));
        QVERIFY(QFile::copy(kivo::test::fakeNodePath(), nodeProgram));
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        toasts = std::make_unique<RecordingToasts>();
        navigator = std::make_unique<ExtraNavigator>();
        ping = std::make_shared<ScriptedPing>();
        ping->latency.insert(kOwnerIp, 3);
        screen = FakeScreen();
        steps.clear();
        port = freePort();
        server->setReply("GET", "/gameRooms/initGameRooms", FakeReply::ok());
        server->setReply("POST", "/gameRooms/joinRoom", FakeReply::ok());
        server->setReply("POST", "/gameRooms/initJoinRoom", FakeReply::ok());
        server->setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::ok());
        server->setReply(
            "POST", "/gameRooms/onReady",
            FakeReply::ok(QJsonObject{{"roomKingIp", kOwnerIp}, {"zeroUid", kOwnerNode}, {"gameId", "g1"}}));
    }

    void cleanup() {
        if (core) {
            await(engine().dispose());
            QTRY_VERIFY(!nodeRunning());
        }
        presenter.reset();
        core.reset();
        navigator.reset();
        toasts.reset();
        server.reset();
        dir.reset();
    }

    // The whole join against the node stand-in, as a join and as the rejoin of init().
    void wholeJoin_data() {
        QTest::addColumn<bool>("rejoin");
        QTest::newRow("join") << false;
        QTest::newRow("rejoin") << true;
    }
    void wholeJoin() {
        QFETCH(bool, rejoin);
        build({{"peers", QJsonArray{QJsonObject{{"address", kOwnerNode},
                                                {"tunneled", false},
                                                {"paths", QJsonArray{QJsonObject{{"preferred", true}}}}}}}});
        signIn();
        bool joined = false;
        if (rejoin) {
            server->setReply("GET", "/gameRooms/initGameRooms",
                             FakeReply::ok(QJsonObject{{"gameRoomId", kGameOnlineServiceRoom},
                                                       {"node", nodeConfig(port)},
                                                       {"nwid", kNwid},
                                                       {"password", "pw"}}));
            await(engine().init());
            joined = core->gameRooms.inRoom();
        } else {
            joined = await(join());
        }
        QVERIFY(joined);
        const QString joinPath =
            rejoin ? QStringLiteral("/gameRooms/initJoinRoom") : QStringLiteral("/gameRooms/joinRoom");
        QStringList expected{joinPath, QStringLiteral("/gameRooms/onReady")};
        if (rejoin)
            expected.prepend(QStringLiteral("/gameRooms/initGameRooms"));
        QCOMPARE(gamePaths(), expected);
        const QString nodeAddress = QString::fromUtf8([&] {
                                        QFile f(QDir(dataFolder()).filePath("identity.public"));
                                        f.open(QIODevice::ReadOnly);
                                        return f.readAll();
                                    }())
                                        .trimmed();
        const QJsonObject joinBody = server->lastRequest(joinPath)->json().toObject();
        QCOMPARE(
            joinBody,
            (QJsonObject{{"gameRoomId", kGameOnlineServiceRoom}, {"zeroTierId", nodeAddress}, {"password", "pw"}}));
        QCOMPARE(server->lastRequest("/gameRooms/onReady")->json().toObject(),
                 (QJsonObject{{"gameRoomId", kGameOnlineServiceRoom}, {"virtualIp", kGameOnlineServiceVirtualIp}}));
        QCOMPARE(steps, (QStringList{"即将进入游戏...", "正在检查系统设置...", "正在初始化...", "正在启动节点...",
                                     "正在离开所有现有网络...", "正在加入网络...", "获取ZeroTier ID...",
                                     "正在加入房间...", "正在获取IP地址...", "正在通知服务器准备就绪...",
                                     "正在启动多播转发服务...", "正在检查网络是否畅通...", "网络连接成功"}));
        QCOMPARE(engine().loadingState().progress(), 1.0);
        QCOMPARE(core->gameRooms.gameRoomId(), std::optional<QString>(kGameOnlineServiceRoom));
        QCOMPARE(screen.opened, 1);
        QCOMPARE(screen.closed, 1);
        QVERIFY(screen.notices.isEmpty());
        QCOMPARE(navigator->paths, QStringList{"/games/room-detail/" + kGameOnlineServiceRoom});
        QFile planet(QDir(dataFolder()).filePath("planet"));
        QVERIFY(planet.open(QIODevice::ReadOnly));
        QCOMPARE(planet.readAll(), QByteArray("\x01\x02\xfa", 3));
        QTRY_VERIFY(!latencyReports().isEmpty());
        QCOMPARE(latencyReports().first(),
                 (QJsonObject{{"latency", 3}, {"gameRoomId", kGameOnlineServiceRoom}, {"isDirectMode", true}}));
        const auto pid = engine().nodePid();
        QVERIFY(pid);

        // The teardown leaves the network, ends the node it started and tells the server.
        await(engine().dispose());
        QCOMPARE(server->requestCount("/gameRoomUsers/exitRoom"), 1);
        QVERIFY(!core->gameRooms.inRoom());
        QVERIFY(!engine().isPinging());
        QTRY_VERIFY(!nodeRunning());
        QVERIFY(QDir(QDir(dataFolder()).filePath("networks.d")).isEmpty());
    }

    // A leave during any step ends the join with false, no notice and no later step.
    void leaveDuringStep_data() {
        QTest::addColumn<QString>("step");
        for (const char *step : {"正在初始化...", "正在启动节点...", "正在离开所有现有网络...", "正在加入房间...",
                                 "正在获取IP地址...", "正在通知服务器准备就绪...", "正在检查网络是否畅通..."})
            QTest::newRow(step) << QString::fromUtf8(step);
    }
    void leaveDuringStep() {
        QFETCH(QString, step);
        ping->latency.clear();
        build({{"okAfterMs", 400}});
        signIn();
        connect(&engine().loadingState(), &GameLoadingState::changed, this, [this, step] {
            if (engine().loadingState().message() == step)
                startDetached(engine().dispose());
        });
        QVERIFY(!await(join()));
        QCOMPARE(steps.last(), step);
        QVERIFY(screen.notices.isEmpty());
        QVERIFY(!core->gameRooms.inRoom());
        QCOMPARE(screen.closed, 1);
        QTRY_VERIFY(!engine().isLeaving());
        QVERIFY(navigator->paths.isEmpty());
    }

    // A second join leaves the first room before it starts; the first join stops.
    void secondJoinDisposesFirst() {
        build();
        signIn();
        ping->latency.clear();
        std::optional<bool> first;
        auto firstJoin = [](TestGameOnlineService *self, std::optional<bool> *out) -> QCoro::Task<void> {
            auto joining = self->join();
            *out = co_await joining;
        };
        auto running = firstJoin(this, &first);
        QTRY_COMPARE(engine().loadingState().message(), QStringLiteral("正在检查网络是否畅通..."));
        ping->latency.insert(kOwnerIp, 4);
        QVERIFY(await(join()));
        QCOMPARE(first, std::optional<bool>(false));
        QCOMPARE(gamePaths(), (QStringList{"/gameRooms/joinRoom", "/gameRooms/onReady", "/gameRoomUsers/exitRoom",
                                           "/gameRooms/joinRoom", "/gameRooms/onReady"}));
        QVERIFY(core->gameRooms.inRoom());
        QCOMPARE(navigator->paths.size(), 1);
    }

    // Failures reach the member as one notice with the step's text; closing it leaves.
    void failureNotices_data() {
        QTest::addColumn<QJsonValue>("node");
        QTest::addColumn<QJsonObject>("fakeNode");
        QTest::addColumn<bool>("missingProgram");
        QTest::addColumn<QString>("text");
        const QJsonObject noPlanet{{"localConf", QJsonObject()}};
        QTest::newRow("room gone") << QJsonValue() << QJsonObject{{"roomGone", true}} << false
                                   << QStringLiteral("Exception: 加入游戏房间失败: 房间不存在");
        QTest::newRow("missing node program") << QJsonValue() << QJsonObject() << true << QString();
        QTest::newRow("no planet") << QJsonValue(noPlanet) << QJsonObject() << false
                                   << QStringLiteral("Exception: 节点数据格式不正确: {\"localConf\":{}}");
        QTest::newRow("planet not an object") << QJsonValue(QJsonObject{{"planet", "x"}}) << QJsonObject() << false
                                              << QStringLiteral("Exception: planet数据格式不正确: x");
        QTest::newRow("port out of range")
            << QJsonValue(nodeConfig(70000)) << QJsonObject() << false
            << QStringLiteral("Exception: 节点数据格式不正确: ") +
                   QString::fromUtf8(QJsonDocument(nodeConfig(70000)).toJson(QJsonDocument::Compact));
        QTest::newRow("no address in time")
            << QJsonValue() << QJsonObject{{"okAfterMs", 60000}} << false
            << QStringLiteral("Exception: 获取网络状态时发生错误: Exception: 获取网络状态超时");
        QTest::newRow("OK without an address")
            << QJsonValue() << QJsonObject{{"assignAddress", false}} << false
            << QStringLiteral("Exception: 获取网络状态时发生错误: Exception: 未获取到IP地址");
    }
    void failureNotices() {
        QFETCH(QJsonValue, node);
        QFETCH(QJsonObject, fakeNode);
        QFETCH(bool, missingProgram);
        QFETCH(QString, text);
        const QString missing = dir->filePath(QStringLiteral("assets/nowhere/kivo-network"));
        // The row whose node never answers in time waits out a short deadline rather than the generous default.
        const int deadlineMs = fakeNode.contains("okAfterMs") ? 1000 : 0;
        build(fakeNode, missingProgram ? missing : nodeProgram, 10000, deadlineMs);
        if (missingProgram)
            text = QStringLiteral("Exception: 启动节点时发生错误: Exception: 找不到ZeroTier节点程序: ") +
                   QDir::toNativeSeparators(missing);
        signIn();
        if (fakeNode.contains("roomGone"))
            server->setReply("POST", "/gameRooms/joinRoom", FakeReply::fail(500, QStringLiteral("房间不存在")));
        const QJsonValue config = node.isUndefined() || node.isNull() ? QJsonValue(nodeConfig(port)) : node;
        QVERIFY(!await(engine().initialize(kGameOnlineServiceRoom, config, kNwid, std::nullopt)));
        QCOMPARE(screen.closed, 1);
        QTRY_COMPARE(screen.notices.size(), 1);
        QCOMPARE(screen.notices.first().title, QStringLiteral("联机服务初始化失败"));
        QCOMPARE(screen.notices.first().content, text);
        QVERIFY(screen.notices.first().action);
        await(screen.notices.first().action());
        QCOMPARE(server->requestCount("/gameRoomUsers/exitRoom"), 1);
        QVERIFY(!engine().gameRoomId());
        QVERIFY(!core->gameRooms.inRoom());
        // The notice is the one telling; no toast repeats it.
        QVERIFY2(toasts->toasts.isEmpty(), qPrintable(toasts->texts(ToastType::error).join(" | ")));
    }

    // Every tick reports; -1 until the owner answers, and the direct-mode test reads the peer list.
    void latencyLoop_data() {
        QTest::addColumn<QJsonArray>("peers");
        QTest::addColumn<bool>("direct");
        const auto peer = [](bool tunneled, bool preferred) {
            return QJsonObject{{"address", kOwnerNode},
                               {"tunneled", tunneled},
                               {"paths", QJsonArray{QJsonObject{{"preferred", preferred}}}}};
        };
        QTest::newRow("direct") << QJsonArray{peer(false, true)} << true;
        QTest::newRow("relayed") << QJsonArray{peer(true, true)} << false;
        QTest::newRow("no preferred path") << QJsonArray{peer(false, false)} << false;
        QTest::newRow("owner not a peer")
            << QJsonArray{QJsonObject{{"address", "ffffffffff"}, {"tunneled", false}}} << false;
        QTest::newRow("tunneled missing") << QJsonArray{QJsonObject{{"address", kOwnerNode}}} << false;
    }
    void latencyLoop() {
        QFETCH(QJsonArray, peers);
        QFETCH(bool, direct);
        ping->latency.clear();
        build({{"peers", peers}});
        signIn();
        std::optional<bool> joined;
        auto joining = [](TestGameOnlineService *self, std::optional<bool> *out) -> QCoro::Task<void> {
            auto j = self->join();
            *out = co_await j;
        };
        auto running = joining(this, &joined);
        // The join starts the node stand-in first: allow for a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(latencyReports().size() >= 2, 20000);
        QVERIFY(!joined);
        QCOMPARE(latencyReports().first(),
                 (QJsonObject{{"latency", -1}, {"gameRoomId", kGameOnlineServiceRoom}, {"isDirectMode", direct}}));
        ping->latency.insert(kOwnerIp, 12);
        QTRY_COMPARE_WITH_TIMEOUT(joined, std::optional<bool>(true), 20000);
        // The report travels over the WebSocket: it reaches the server after the join has seen the answer.
        QTRY_COMPARE_WITH_TIMEOUT(latencyReports().last().value("latency").toInt(), 12, 20000);
        QVERIFY(ping->pinged.contains(kOwnerIp));
    }

    // The three pushes, each for this room only.
    void pushes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonValue>("gameId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::newRow("kick") << "game_user_kick_out" << QJsonValue("g1") << "已被踢出房间"
                              << "/games/rooms/g1";
        QTest::newRow("kick, numeric game") << "game_user_kick_out" << QJsonValue(42) << "已被踢出房间"
                                            << "/games/rooms/42";
        // A number past qint64 is no id (a plain cast of it is undefined behaviour).
        QTest::newRow("kick, game past qint64") << "game_user_kick_out" << QJsonValue(1e300) << "已被踢出房间"
                                                << "/games/rooms/";
        QTest::newRow("dissolution") << "game_dissolution_room" << QJsonValue("g1") << "房间已解散"
                                     << "/games/hot-game";
    }
    void pushes() {
        QFETCH(QString, type);
        QFETCH(QJsonValue, gameId);
        QFETCH(QString, title);
        QFETCH(QString, path);
        build();
        signIn();
        QVERIFY(await(join()));
        navigator->paths.clear();
        navigator->extras.clear();
        server->sendJson(type, QJsonObject{{"gameRoomId", "room-other"}, {"gameId", "g1"}});
        server->sendJson(type, QJsonObject{{"gameRoomId", 9.3e18}, {"gameId", "g1"}});
        server->sendJson("game_king_transfer", QJsonObject{{"gameRoomId", "room-other"}});
        // A push for another room changes nothing: the pushes arrive in order, so had one of them ended the
        // room, its notice would come before the one below.
        server->sendJson(
            type, QJsonObject{{"gameRoomId", kGameOnlineServiceRoom}, {"gameId", gameId}, {"gameTitle", "方块世界"}});
        QTRY_VERIFY(!core->gameRooms.inRoom());
        QCOMPARE(screen.notices.size(), 1);
        QCOMPARE(screen.notices.first().title, title);
        QVERIFY(!screen.notices.first().action);
        QCOMPARE(navigator->paths, QStringList{path});
        if (type == QLatin1String("game_user_kick_out"))
            QCOMPARE(
                navigator->extras.first().toMap(),
                (QVariantMap{{"gameTitle", "方块世界"}, {"gameClassId", "hot-game"}, {"gameClassName", "热门游戏"}}));
        else
            QCOMPARE(navigator->extras.first().toMap(), (QVariantMap{{"className", "热门游戏"}}));
        QCOMPARE(server->requestCount("/gameRoomUsers/exitRoom"), 1);
        QCOMPARE(core->webSocket.listenerCount(type), 0);
    }

    // A new owner: the loop pings the new owner and, on its answer, the room page shows again.
    void kingTransfer_data() {
        QTest::addColumn<QString>("newOwner");
        QTest::addColumn<int>("notices");
        QTest::newRow("me") << "10001" << 1;
        QTest::newRow("someone else") << "20002" << 0;
    }
    void kingTransfer() {
        QFETCH(QString, newOwner);
        QFETCH(int, notices);
        build();
        signIn();
        QVERIFY(await(join()));
        const QString newOwnerIp = QStringLiteral("127.1.53.9");
        ping->latency.insert(newOwnerIp, 6);
        server->sendJson("game_king_transfer", QJsonObject{{"gameRoomId", kGameOnlineServiceRoom},
                                                           {"virtualIp", newOwnerIp},
                                                           {"zeroUid", "0000000009"},
                                                           {"userId", newOwner}});
        QTRY_COMPARE(navigator->paths.size(), 2);
        QVERIFY(ping->pinged.contains(newOwnerIp));
        QTRY_COMPARE(screen.notices.size(), notices);
        if (notices)
            QCOMPARE(screen.notices.first().content, QStringLiteral("你已成为新房主"));
        QVERIFY(engine().isPinging());
    }

    // Two teardowns at once both finish; a failed exit request keeps the room for a later one.
    // Once the node is gone every tick's direct-path test fails alike: that failure is written once, not each tick.
    void aRepeatedCheckFailureIsWrittenOnce() {
        build();
        signIn();
        QVERIFY(await(join()));
        LogCapture log;
        QVERIFY(platform::ProcessControl::system().terminate(*engine().nodePid(), nodeProgram));
        QTRY_VERIFY(!nodeRunning());
        const qsizetype reports = latencyReports().size();
        QTRY_VERIFY_WITH_TIMEOUT(latencyReports().size() >= reports + 5, kWaitBoundMs);
        const QStringList failures = LogCapture::lines().filter(QStringLiteral("检查直连模式时发生错误"));
        QCOMPARE(failures.size(), 1);
    }

    // A second client on this machine (another account, another home) runs the same node program with a data folder
    // of its own: its join leaves the first client's node running, whose checks would otherwise meet a closed port.
    void anotherClientsJoinKeepsThisNode() {
        build();
        signIn();
        QVERIFY(await(join()));
        const std::optional<qint64> first = engine().nodePid();
        QVERIFY(first);

        QTemporaryDir otherHome;
        CoreServiceOptions options =
            fastEngineOptions(server->baseUrl(), server->wsUrl(), otherHome.path(), nodeProgram);
        options.gameOnline.ping = [script = ping](QString address) { return pingWith(script, address); };
        auto other = std::make_unique<CoreServices>(std::move(options));
        FakeScreen otherScreen;
        other->gameOnline.setScreen(&otherScreen);
        QVERIFY(await(other->gameOnline.initialize(kGameOnlineServiceRoom, nodeConfig(freePort()), kNwid,
                                                   QStringLiteral("pw"), false)));
        const std::optional<qint64> second = other->gameOnline.nodePid();
        QVERIFY(second && second != first);
        const QList<qint64> running = platform::ProcessControl::system().processesOf(nodeProgram);
        QVERIFY(running.contains(*first));
        QVERIFY(running.contains(*second));
        await(other->gameOnline.dispose());
        QTRY_VERIFY(!platform::ProcessControl::system().processesOf(nodeProgram).contains(*second));
        other.reset();
    }

    void teardowns() {
        build();
        signIn();
        QVERIFY(await(join()));
        server->setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::fail(500, "busy"));
        await(engine().dispose());
        QVERIFY(core->gameRooms.inRoom());
        QCOMPARE(engine().gameRoomId(), std::optional<QString>(kGameOnlineServiceRoom));
        QVERIFY(!engine().isLeaving());
        QVERIFY(!engine().isPinging());

        server->setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::ok().withDelay(100));
        auto one = engine().dispose();
        auto two = engine().dispose();
        await(std::move(one));
        await(std::move(two));
        QVERIFY(!engine().isLeaving());
        QVERIFY(!core->gameRooms.inRoom());
        QVERIFY(!engine().gameRoomId());
        QTRY_VERIFY(!nodeRunning());
    }

    // Signed out, init and dispose send nothing; the local state is still cleared.
    void signedOut() {
        build();
        core->gameRooms.setRoomState(kGameOnlineServiceRoom);
        await(engine().init());
        await(engine().dispose());
        QVERIFY(server->requests().isEmpty());
        QVERIFY(!core->gameRooms.inRoom());
        QVERIFY(toasts->toasts.isEmpty());
    }

    // However the session ends, the room it was in goes with it: the server refuses the exit of a voided token,
    // and a room kept would show in the side menu after the next sign-in for ever. A rejoin that finds the
    // member in no room leaves one still held.
    void aRoomDoesNotOutliveItsSession_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("chosen sign-out") << QStringLiteral("chosen");
        QTest::newRow("expired session") << QStringLiteral("expired");
        QTest::newRow("rejoin finds no room") << QStringLiteral("rejoin");
    }
    void aRoomDoesNotOutliveItsSession() {
        QFETCH(QString, end);
        build();
        signIn();
        QVERIFY(await(join()));
        QVERIFY(core->gameRooms.inRoom());
        if (end == QLatin1String("rejoin")) {
            // The exit failed once, so the room stayed; the server has dissolved it since.
            server->setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::fail(500, "busy"));
            await(engine().dispose());
            QVERIFY(core->gameRooms.inRoom());
            server->setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::ok());
            await(engine().init());
        } else {
            server->setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::fail(401, QStringLiteral("请重新登录")));
            if (end == QLatin1String("chosen")) {
                core->user.tokenVoided();
                await(core->user.logout());
            } else {
                core->user.startLogout(); // as a 401 does
            }
            QTRY_VERIFY(!core->user.isLoggedIn() && !engine().isLeaving());
            QTRY_COMPARE(server->requestCount("/gameRoomUsers/exitRoom"), 1);
        }
        QTRY_VERIFY(!core->gameRooms.inRoom());
        QVERIFY(!core->gameRooms.gameRoomId());
        QVERIFY(!engine().gameRoomId());
        QVERIFY(!engine().isPinging());
    }

    // Nobody asked for the rejoin's lookup: its failure shows nothing and joins nothing.
    void failedRejoinLookupIsQuiet() {
        build();
        signIn();
        server->setReply("GET", "/gameRooms/initGameRooms", FakeReply::fail(500, QStringLiteral("服务繁忙")));
        await(engine().init());
        QCOMPARE(server->requestCount("/gameRooms/initGameRooms"), 1);
        QVERIFY(toasts->toasts.isEmpty());
        QCOMPARE(screen.opened, 0);
    }

    // Sign-in waits for the rejoin a bounded time, then goes on while the rejoin continues.
    void signInWaitsForRejoinAtMost() {
        ping->latency.clear();
        build({}, nodeProgram, 300);
        server->setReply("GET", "/gameRooms/initGameRooms",
                         FakeReply::ok(QJsonObject{
                             {"gameRoomId", kGameOnlineServiceRoom}, {"node", nodeConfig(port)}, {"nwid", kNwid}}));
        QElapsedTimer clock;
        clock.start();
        const QJsonObject user{{"id", "10001"}, {"nickname", "p"}, {"nicknameCode", "0001"}};
        await(core->user.saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        QVERIFY(clock.elapsed() < 5000);
        QTRY_COMPARE(engine().loadingState().message(), QStringLiteral("正在检查网络是否畅通..."));
        ping->latency.insert(kOwnerIp, 2);
        QTRY_VERIFY(core->gameRooms.inRoom());
        QCOMPARE(server->requestCount("/gameRooms/initJoinRoom"), 1);
    }
};

KIVO_TEST(TestGameOnlineService)
#include "test_game_online_service.moc"
