#include "core/game/game_online_fakes.h"
#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "api/user/user_api.h"
#include "services/api_service.h"
#include "services/core_services.h"
#include "services/game/game_online_service.h"
#include "services/game_online_presenter.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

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
    FakeScreen screen;

    GameOnlineService &engine() { return core->gameOnline; }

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
        const QString nodeProgram = dir->filePath(QStringLiteral("fakenode"));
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
        await(engine().dispose());
        await(GameRoomUsersApi(owner->api).exitRoom());
        await(core->user.logout());
        presenter.reset();
        core.reset();
        owner.reset();
        navigator.reset();
        dir.reset();
    }

    // What the owner does, and what the member's engine then shows and where it goes.
    void ownerActs_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("staysInRoom");
        QTest::newRow("kick") << "kick" << QStringLiteral("已被踢出房间") << "/games/rooms/g3" << false;
        QTest::newRow("dissolve") << "dissolve" << QStringLiteral("房间已解散") << "/games/hot-game" << false;
        QTest::newRow("transfer") << "transfer" << QStringLiteral("房主变更") << "/games/room-detail/" << true;
    }
    void ownerActs() {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, path);
        QFETCH(bool, staysInRoom);
        GameRoomsApi ownerRooms(owner->api);
        const QString roomId = await(ownerRooms.createRoom("g3", 4, "node-1", QString(), QStringLiteral("对战")))
                                   .value("gameRoomId")
                                   .toString();
        const GameRoomInfo info = await(ownerRooms.getRoomInfo(roomId));
        const QJsonObject room = await(GameRoomsApi(core->api).getRoomByRoomNo(*info.roomNo));

        // The whole join: node stand-in, readiness and the first answer of the owner.
        QVERIFY(await(
            engine().initialize(roomId, room.value("node").toObject(), room.value("nwid").toString(), std::nullopt)));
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
