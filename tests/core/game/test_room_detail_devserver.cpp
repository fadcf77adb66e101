#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/game/game_room_chat_api.h"
#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "api/user/user_api.h"
#include "services/api_service.h"
#include "services/memory_secret_backend.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/user_service.h"
#include "services/websocket_service.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

// One signed-in client of the development server with the room pushes it has heard.
struct Client {
    Client(const QString &origin, const QString &folder)
        : api(origin + "/api"), secrets(std::make_unique<MemorySecretBackend>()), preferences(folder + "/prefs.ini"),
          users(api, secrets, preferences), socket(QString(origin).replace("http://", "ws://") + "/ws", users) {
        users.setWebSocketService(&socket);
        for (const char *type :
             {"game_user_join_room", "game_user_exit_room", "game_room_chat", "game_king_transfer", "game_king_latency",
              "game_hall_change", "game_user_kick_out", "game_dissolution_room", "dev_barrier"}) {
            const QString name = QString::fromLatin1(type);
            socket.addListener(name, [this, name](const QJsonObject &body) { pushes.append({name, body}); });
        }
    }
    bool signIn(const QString &phone) {
        await(users.saveUserInfo(await(UserApi(api).pwdLogin(phone, "kivo1234"))));
        return QTest::qWaitFor([this] { return socket.isConnected(); }, ::kivo::test::kWaitBoundMs);
    }
    bool pushed(const QString &type, const QString &key, const QString &value) const {
        return std::any_of(pushes.cbegin(), pushes.cend(), [&](const auto &p) {
            return p.first == type && p.second.value(key).toVariant().toString() == value;
        });
    }
    std::optional<QJsonObject> last(const QString &type) const {
        for (auto it = pushes.crbegin(); it != pushes.crend(); ++it)
            if (it->first == type)
                return it->second;
        return std::nullopt;
    }
    ApiService api;
    SecretStore secrets;
    Preferences preferences;
    UserService users;
    WebSocketService socket;
    QList<QPair<QString, QJsonObject>> pushes;
};

} // namespace

// The room page's side of the development server: history, the visitor, and the pushes of every room
// action, each reaching the room's members only.
class TestRoomDetailDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;
    QTemporaryDir dir;

    static constexpr int kVisitorWaitMs = 15000;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
    }
    void cleanupTestCase() { devServer.stop(); }

    void roomLife() {
        RecordingToasts toasts;
        Client me(origin, dir.filePath("me"));
        Client mate(origin, dir.filePath("mate"));
        QVERIFY(me.signIn("13800138000"));
        QVERIFY(mate.signIn("13800138001"));
        GameRoomsApi rooms(me.api);
        GameRoomUsersApi members(me.api);
        GameRoomChatApi chat(me.api);

        // Someone else's room has a history of several pages; the lobby hears of the new head count.
        await(rooms.joinRoom("room-1", "z1", std::nullopt));
        QTRY_VERIFY(me.pushed("game_user_join_room", "userId", "10001"));
        QTRY_VERIFY(mate.pushed("game_hall_change", "type", "updateRoom"));
        QCOMPARE(mate.last("game_hall_change")->value("gameRoomItem").toObject().value("joinCount").toInt(), 2);
        QVERIFY(!mate.pushed("game_user_join_room", "userId", "10001")); // not in that room
        const auto first = await(chat.getGameRoomChat(1, "room-1"));
        QCOMPARE(first.list.size(), 50);
        QVERIFY(first.isNested);
        QVERIFY(!await(chat.getGameRoomChat(3, "room-1")).isNested);

        // The visitor drops in, relayed, and says hello.
        QTRY_VERIFY_WITH_TIMEOUT(me.pushed("game_user_join_room", "userId", "20009"), kVisitorWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(me.pushed("game_room_chat", "userId", "20009"), kVisitorWaitMs);
        const auto listed = await(members.getGameRoomUsers("room-1"));
        QCOMPARE(listed.size(), 3);
        QVERIFY(!listed.last().isDirectMode);
        QTRY_VERIFY_WITH_TIMEOUT(me.pushed("game_king_latency", "userId", "20009"), kVisitorWaitMs);

        // A line of ours comes back to everyone in the room, and to no one outside it.
        await(GameRoomUsersApi(mate.api).exitRoom());
        await(GameRoomsApi(mate.api).joinRoom("room-1", "z2", std::nullopt));
        await(chat.sendMessage("[]", "room-1"));
        QTRY_VERIFY(me.pushed("game_room_chat", "content", "[]"));
        QTRY_VERIFY(mate.pushed("game_room_chat", "content", "[]"));

        // Our own room: room-1's members see us go; we hand the room over, then leave it.
        const QString own = await(rooms.createRoom("2", 4, "node-1", QString(), "mine")).value("gameRoomId").toString();
        QTRY_VERIFY(mate.pushed("game_user_exit_room", "id", "10001"));
        QTRY_VERIFY_WITH_TIMEOUT(listedIn(members, own, "20009"), kVisitorWaitMs);
        await(rooms.kingTransfer(own, "20009"));
        QTRY_VERIFY(me.pushed("game_king_transfer", "userId", "20009"));
        await(members.exitRoom());
        QVERIFY(toasts.toasts.isEmpty());
        await(me.users.logout());
        await(mate.users.logout());
    }

    // What a real server pushes for the lobby and the owner's actions, between two clients on this machine.
    void ownerActions() {
        RecordingToasts toasts;
        Client owner(origin, dir.filePath("owner"));
        Client mate(origin, dir.filePath("mate2"));
        QVERIFY(owner.signIn("13800138000"));
        QVERIFY(mate.signIn("13800138001"));
        GameRoomsApi rooms(owner.api);

        // A new room appears in every lobby with its card and the game's totals.
        const QString roomId = await(rooms.createRoom("3", 2, "node-1", QString(), QStringLiteral("二人对战")))
                                   .value("gameRoomId")
                                   .toString();
        QTRY_VERIFY(mate.pushed("game_hall_change", "type", "createRoom"));
        const QJsonObject created = *mate.last("game_hall_change");
        QCOMPARE(created.value("gameId").toString(), QStringLiteral("3"));
        QCOMPARE(created.value("gameRoomItem").toObject().value("id").toString(), roomId);
        QCOMPARE(created.value("gameRoomItem").toObject().value("title").toString(), QStringLiteral("二人对战"));
        QCOMPARE(created.value("roomTotal").toObject().value("roomCount").toInt(), 1);

        // A member joins and reports its latency; the owner sees both.
        await(GameRoomsApi(mate.api).joinRoom(roomId, "z2", std::nullopt));
        QTRY_VERIFY(owner.pushed("game_user_join_room", "userId", "20010"));
        mate.socket.sendMessage(QJsonObject{{"latency", 42}, {"gameRoomId", roomId}, {"isDirectMode", false}});
        QTRY_VERIFY(owner.pushed("game_king_latency", "latency", "42"));
        QCOMPARE(owner.last("game_king_latency")->value("isDirectMode"), QJsonValue(false));
        QCOMPARE(owner.last("game_king_latency")->value("userId").toString(), QStringLiteral("20010"));
        const auto listed = await(GameRoomUsersApi(owner.api).getGameRoomUsers(roomId));
        QCOMPARE(listed.last().latency, 42);

        // The door and an edit reach the lobby as an update of the card.
        mate.pushes.clear();
        await(rooms.setAllowJoin(roomId, false));
        QTRY_VERIFY(mate.pushed("game_hall_change", "type", "updateRoom"));
        QCOMPARE(mate.last("game_hall_change")->value("gameRoomItem").toObject().value("id").toString(), roomId);
        QCOMPARE(mate.last("game_hall_change")->value("gameRoomItem").toObject().value("isAllowJoin"),
                 QJsonValue(false));

        // Kicked: the member is told which game's list to go back to; the room sees the member leave.
        await(rooms.setAllowJoin(roomId, true));
        await(GameRoomUsersApi(owner.api).removeUser(roomId, "20010"));
        QTRY_VERIFY(mate.pushed("game_user_kick_out", "gameRoomId", roomId));
        QCOMPARE(*mate.last("game_user_kick_out"),
                 (QJsonObject{{"gameRoomId", roomId}, {"gameId", "3"}, {"gameTitle", QStringLiteral("远古帝国")}}));
        QTRY_VERIFY(owner.pushed("game_user_exit_room", "id", "20010"));
        QVERIFY(!owner.pushed("game_user_kick_out", "gameRoomId", roomId));

        // Out of the room, the member hears nothing of it any more.
        mate.pushes.clear();
        await(GameRoomChatApi(owner.api).sendMessage("[\"after\"]", roomId));
        QTRY_VERIFY(owner.pushed("game_room_chat", "content", "[\"after\"]"));
        barrier(mate);
        QVERIFY(!mate.pushed("game_room_chat", "content", "[\"after\"]"));

        // The owner leaves: the others are told the room is dissolved, and every lobby drops it.
        await(GameRoomsApi(mate.api).joinRoom(roomId, "z2", std::nullopt));
        QTRY_VERIFY(owner.pushed("game_user_join_room", "userId", "20010"));
        await(GameRoomUsersApi(owner.api).exitRoom());
        QTRY_VERIFY(mate.pushed("game_dissolution_room", "gameRoomId", roomId));
        QTRY_VERIFY(owner.pushed("game_hall_change", "type", "deleteRoom"));
        QCOMPARE(owner.last("game_hall_change")->value("gameRoomId").toString(), roomId);
        QCOMPARE(owner.last("game_hall_change")->value("roomTotal").toObject().value("roomCount").toInt(), 0);
        QVERIFY(!owner.pushed("game_dissolution_room", "gameRoomId", roomId));
        QVERIFY(toasts.toasts.isEmpty());
        await(owner.users.logout());
        await(mate.users.logout());
    }

private:
    static bool listedIn(GameRoomUsersApi members, const QString &roomId, const QString &userId) {
        const auto listed = await(members.getGameRoomUsers(roomId));
        return std::any_of(listed.cbegin(), listed.cend(), [&](const GameRoomUser &u) { return u.userId == userId; });
    }
    // Frames reach a socket in order: once a push to everyone has arrived, so has every push sent before it.
    void barrier(const Client &client) {
        ApiService devTools(origin);
        const QJsonObject frame{{"type", "dev_barrier"}, {"body", QJsonObject()}};
        await(devTools.post("/dev/push", frame));
        QTRY_VERIFY(std::any_of(client.pushes.cbegin(), client.pushes.cend(),
                                [](const auto &p) { return p.first == QLatin1String("dev_barrier"); }));
    }
};

KIVO_TEST(TestRoomDetailDevServer)
#include "test_room_detail_devserver.moc"
