#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/game/game_class_api.h"
#include "api/game/game_nodes_api.h"
#include "api/game/game_room_chat_api.h"
#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "services/api_exception.h"
#include "services/api_service.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The games area of the real development server, started from the build tree on a free port.
class TestGameDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
    }
    void cleanupTestCase() { devServer.stop(); }

    // One room through its life: create, list, info, members, chat, leave.
    void roomState() {
        RecordingToasts toasts;
        DevServerAccount demo(origin + "/api");
        ApiService &api = demo.api;
        GameRoomsApi rooms(api);
        GameRoomUsersApi users(api);
        GameRoomChatApi chat(api);

        const auto node = await(GameNodesApi(api, [](QString) -> QCoro::Task<int> { co_return 5; }).getBestNode());
        QVERIFY(node);
        QVERIFY(QHostAddress(node->ip).isLoopback());
        const QJsonObject created = await(rooms.createRoom("2", 4, node->id, "pw", QStringLiteral("一起突围")));
        const QString roomId = created.value("gameRoomId").toString();
        QVERIFY(!roomId.isEmpty());
        QVERIFY(created.value("node").isObject());
        QCOMPARE(await(rooms.initGameRooms())->value("gameRoomId").toString(), roomId);

        const auto page = await(rooms.getRoomPage("2", false, PaginationParams{1, 20}));
        QCOMPARE(page.list.size(), 1);
        QCOMPARE(page.list.first().id, roomId);
        QVERIFY(page.list.first().hasPassword());
        QCOMPARE(page.list.first().nickname, QStringLiteral("柯沃玩家"));
        QCOMPARE(await(rooms.getRoomPage("2", true, PaginationParams{1, 20})).list.size(), 0);

        const GameRoomInfo info = await(rooms.getRoomInfo(roomId));
        QCOMPARE(info.gameRoomName, std::optional<QString>(QStringLiteral("一起突围")));
        QCOMPARE(info.joinUserTotal, 1);
        QVERIFY(info.gameIcon && info.gameIcon->startsWith(origin));
        const SharedRoomInfo shared = await(rooms.getRoomInfoByShareCode(info.roomShareCode));
        QCOMPARE(shared.id, roomId);
        QCOMPARE(shared.password, std::optional<QString>("pw"));
        QCOMPARE(await(rooms.getRoomByRoomNo(*info.roomNo, QString("pw"))).value("gameRoomId").toString(), roomId);
        QVERIFY(awaitFailure<ApiException>(rooms.getRoomByRoomNo(*info.roomNo)));
        const auto total = await(rooms.getRoomTotal("2"));
        QCOMPARE(total.value("roomCount"), 1);
        QCOMPARE(total.value("playerCount"), 1);

        // An edit without a password keeps the room's; a new one replaces it.
        await(rooms.updateRoom(roomId, 4, QString(), QStringLiteral("一起突围2")));
        QCOMPARE(await(rooms.getRoomInfoByShareCode(info.roomShareCode)).password, std::optional<QString>("pw"));
        await(rooms.updateRoom(roomId, 4, QStringLiteral("pw2"), QStringLiteral("一起突围2")));
        QCOMPARE(await(rooms.getRoomInfoByShareCode(info.roomShareCode)).password, std::optional<QString>("pw2"));
        await(rooms.updateRoom(roomId, 4, QStringLiteral("pw"), QStringLiteral("一起突围")));

        await(rooms.joinRoom(roomId, "z1", QString("pw")));
        const QJsonObject ready = await(rooms.onReady(roomId, "127.1.53.1"));
        QCOMPARE(ready.value("zeroUid").toString(), QStringLiteral("z1"));
        const auto members = await(users.getGameRoomUsers(roomId));
        QCOMPARE(members.size(), 1);
        QCOMPARE(members.first().isRoomKing, 1);
        QVERIFY(QHostAddress(members.first().virtualIp).isLoopback());

        await(chat.sendMessage("first", roomId));
        await(chat.sendMessage("second", roomId, true));
        const auto lines = await(chat.getGameRoomChat(1, roomId));
        QCOMPARE(lines.list.size(), 2);
        QCOMPARE(lines.list.first().content, QStringLiteral("second")); // newest first
        QCOMPARE(lines.list.first().userType, std::optional<QString>("system"));

        await(users.exitRoom());
        QCOMPARE(await(rooms.initGameRooms()), std::nullopt);
        QCOMPARE(await(rooms.getRoomPage("2", false, PaginationParams{1, 20})).list.size(), 0);
        QCOMPARE(toasts.toasts.size(), 1); // the refused lookup without password
    }

    void catalogueWithPictures() {
        RecordingToasts toasts;
        ApiService api(origin + "/api");
        GameClassApi catalogue(api);
        const auto classes = await(catalogue.getGameClasses());
        QVERIFY(!classes.isEmpty());
        const auto hot = await(catalogue.getHotGames());
        QVERIFY(!hot.isEmpty());
        const auto ofClass = await(catalogue.searchGameList(classes.first().id));
        QVERIFY(!ofClass.isEmpty());
        for (const HotGame &game : ofClass)
            QCOMPARE(game.gameClassId, classes.first().id);
        QCOMPARE(await(catalogue.searchGameList({}, hot.first().title)).first().id, hot.first().id);
        QVERIFY(await(catalogue.searchGameList({}, "zzz-none")).isEmpty());
        QVERIFY(!await(catalogue.getGameNotices()).isEmpty());

        QNetworkRequest request{QUrl(hot.first().icon)};
        QNetworkReply *reply = api.network().get(request);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/svg+xml"));
        QVERIFY(reply->readAll().startsWith("<svg"));
        reply->deleteLater();
        QVERIFY(toasts.toasts.isEmpty());
    }
};

KIVO_TEST(TestGameDevServer)
#include "test_game_devserver.moc"
