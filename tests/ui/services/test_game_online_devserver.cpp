#include "core/game/game_online_fakes.h"
#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "api/game/game_room_chat_api.h"
#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "api/user/user_api.h"
#include "app/app_services.h"
#include "platform/engine_programs.h"
#include "platform/exit_requests.h"
#include "services/api_service.h"
#include "services/app_exit_service.h"
#include "services/core_services.h"
#include "services/game/game_broadcast_packet.h"
#include "services/game/game_online_service.h"
#include "services/game_online_presenter.h"

#include <QFile>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QUuid>
#include <algorithm>
#include <csignal>
#include <memory>

#include <unistd.h>

using namespace kivo;
using namespace kivo::test;

namespace {

constexpr int kOwnerLatency = 17;

QCoro::Task<int> answeringPing(QString) { co_return kOwnerLatency; }

} // namespace

// The play engine of a second member, joined for real (node stand-in, readiness, latency loop) into a room
// of the demo member on the development server, and what the server's pushes do to it when the owner acts.
class TestGameOnlineDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ExtraNavigator> navigator;
    std::unique_ptr<CoreServices> core;
    // What the member sees of the engine's announcements, as the app shows it.
    std::unique_ptr<GameOnlinePresenter> presenter;
    std::unique_ptr<DevServerAccount> owner;
    // The app's services over the same core, for its exit path.
    std::unique_ptr<AppServices> app;
    int closes = 0;
    FakeScreen screen;
    QString nodeProgram;

    GameOnlineService &engine() { return core->gameOnline; }

    // The room's member joins for real: node stand-in, readiness and the first answer of the owner.
    QString joinRoomOf(const QString &gameId) {
        GameRoomsApi ownerRooms(owner->api);
        const QString roomId = await(ownerRooms.createRoom(gameId, 4, "node-1", QString(), QStringLiteral("对战")))
                                   .value("gameRoomId")
                                   .toString();
        const GameRoomInfo info = await(ownerRooms.getRoomInfo(roomId));
        const QJsonObject room = await(GameRoomsApi(core->api).getRoomByRoomNo(*info.roomNo));
        if (!await(engine().initialize(roomId, room.value("node").toObject(), room.value("nwid").toString(),
                                       std::nullopt)))
            return QString();
        return roomId;
    }

    static QStringList chatOf(ApiService &api, const QString &roomId) {
        QStringList contents;
        const PaginationResult<GameRoomChat> page = await(GameRoomChatApi(api).getGameRoomChat(1, roomId));
        for (const GameRoomChat &chat : page.list)
            contents.append(chat.content);
        return contents;
    }

    static int latencyOf(GameRoomUsersApi members, const QString &roomId, const QString &userId) {
        const auto listed = await(members.getGameRoomUsers(roomId));
        const auto it =
            std::find_if(listed.cbegin(), listed.cend(), [&](const GameRoomUser &u) { return u.userId == userId; });
        return it == listed.cend() ? -2 : static_cast<int>(it->latency);
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
    }
    void cleanupTestCase() { devServer.stop(); }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        navigator = std::make_unique<ExtraNavigator>();
        screen = FakeScreen();
        // A copy of its own: the engine stops leftovers of its node program by path, and the other engine tests
        // may run their node stand-in meanwhile.
        nodeProgram = dir->filePath(QStringLiteral("fakenode"));
        QVERIFY(QFile::copy(kivo::test::fakeNodePath(), nodeProgram));
        CoreServiceOptions options = fastEngineOptions(
            origin + "/api", QString(origin).replace("http://", "ws://") + "/ws", dir->path(), nodeProgram);
        options.gameOnline.ping = answeringPing;
        core = std::make_unique<CoreServices>(std::move(options));
        engine().setScreen(&screen);
        presenter = std::make_unique<GameOnlinePresenter>(engine(), screen);
        await(core->user.saveUserInfo(await(UserApi(core->api).pwdLogin("13800138001", "kivo1234"))));
        QTRY_VERIFY(core->webSocket.isConnected());

        owner = std::make_unique<DevServerAccount>(origin + "/api");
    }
    void cleanup() {
        app.reset();
        await(engine().dispose());
        await(GameRoomUsersApi(owner->api).exitRoom());
        await(core->user.logout());
        presenter.reset();
        core.reset();
        owner.reset();
        navigator.reset();
        dir.reset();
    }

    // A world a game of this machine announces on the LAN reaches the room's chat, as the owner reads it.
    void announcedWorldIsPostedToTheRoom() {
        const QNetworkInterface loopback = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
        if (!loopback.isValid())
            QSKIP("no loopback interface named lo");
        const QString roomId = joinRoomOf(QStringLiteral("1"));
        QVERIFY(!roomId.isEmpty());
        const std::optional<QString> virtualIp = engine().virtualIp();
        QVERIFY(virtualIp);
        // Named afresh: another test process on this machine may announce a world of its own meanwhile.
        const QString name = QStringLiteral("世界 ") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        const QString expected = worldMessage({name, *virtualIp, 51234});

        // The game multicasts its announcement on loopback from this machine, about once a second.
        QUdpSocket game;
        QVERIFY(game.bind(QHostAddress::LocalHost, 0));
        game.setMulticastInterface(loopback);
        game.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
        const QByteArray announcement =
            (QStringLiteral("[MOTD]") + name + QStringLiteral("[/MOTD][AD]51234[/AD]")).toUtf8();
        const bool posted = QTest::qWaitFor(
            [&] {
                game.writeDatagram(announcement, QHostAddress(QStringLiteral("224.0.2.60")), 4445);
                return chatOf(owner->api, roomId).contains(expected);
            },
            kWaitBoundMs);
        QVERIFY2(posted, qPrintable(chatOf(owner->api, roomId).join(QLatin1Char('\n'))));
        // The copies sent while it was on its way were not posted again.
        QCOMPARE(chatOf(owner->api, roomId).count(expected), 1);
    }

    // The system ends the client (the desktop session's end sends SIGTERM) while it is in a room: it leaves the room
    // and ends the node program it started, as its own exit does, before it closes.
    void systemEndLeavesTheRoom() {
        app = std::make_unique<AppServices>(*core);
        closes = 0;
        app->exit.setCloseWindow([this] { ++closes; });
        app->exit.listenTo(platform::ExitRequests::system());
        // The app's services bring the real screen; the member's answers here are the fake's.
        engine().setScreen(&screen);
        const QString roomId = joinRoomOf(QStringLiteral("1"));
        QVERIFY(!roomId.isEmpty());
        QVERIFY(engine().nodePid());
        QVERIFY(!platform::ProcessControl::system().processesOf(nodeProgram).isEmpty());

        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        QTRY_COMPARE_WITH_TIMEOUT(closes, 1, kWaitBoundMs);
        QVERIFY(platform::ProcessControl::system().processesOf(nodeProgram).isEmpty());
        QVERIFY(!core->gameRooms.inRoom());
        // The server heard of it: the member is no longer listed in the room.
        QCOMPARE(latencyOf(GameRoomUsersApi(owner->api), roomId, "20010"), -2);
    }

    // What the owner does, and what the member's engine then shows and where it goes.
    void ownerActs_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("staysInRoom");
        QTest::newRow("kick") << "kick" << QStringLiteral("已被踢出房间") << "/games/rooms/3" << false;
        QTest::newRow("dissolve") << "dissolve" << QStringLiteral("房间已解散") << "/games/hot-game" << false;
        QTest::newRow("transfer") << "transfer" << QStringLiteral("房主变更") << "/games/room-detail/" << true;
    }
    void ownerActs() {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, path);
        QFETCH(bool, staysInRoom);
        GameRoomsApi ownerRooms(owner->api);
        const QString roomId = joinRoomOf(QStringLiteral("3"));
        QVERIFY(!roomId.isEmpty());
        QCOMPARE(core->gameRooms.gameRoomId(), std::optional<QString>(roomId));
        // The loop's reports reach the server, which lists the member with them.
        QTRY_COMPARE(latencyOf(GameRoomUsersApi(owner->api), roomId, "20010"), kOwnerLatency);

        navigator->paths.clear();
        navigator->extras.clear();
        if (action == QLatin1String("kick"))
            await(GameRoomUsersApi(owner->api).removeUser(roomId, "20010"));
        else if (action == QLatin1String("dissolve"))
            await(GameRoomUsersApi(owner->api).exitRoom());
        else
            await(ownerRooms.kingTransfer(roomId, "20010"));
        QTRY_COMPARE(screen.notices.size(), 1);
        QCOMPARE(screen.notices.first().title, title);
        QTRY_VERIFY(!navigator->paths.isEmpty());
        QVERIFY(navigator->paths.first().startsWith(path));
        QTRY_COMPARE(core->gameRooms.inRoom(), staysInRoom);
        if (action == QLatin1String("kick"))
            QCOMPARE(navigator->extras.first().toMap().value("gameTitle").toString(), QStringLiteral("远古帝国"));
    }
};

KIVO_TEST(TestGameOnlineDevServer)
#include "test_game_online_devserver.moc"
