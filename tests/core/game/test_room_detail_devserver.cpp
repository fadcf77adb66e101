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

using namespace kivo;
using namespace kivo::test;

// The room page's side of the development server: history, the visitor and the pushes.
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
        ApiService api(origin + "/api");
        SecretStore secrets(std::make_unique<MemorySecretBackend>());
        Preferences preferences(dir.filePath("prefs.ini"));
        UserService users(api, secrets, preferences);
        WebSocketService socket(QString(origin).replace("http://", "ws://") + "/ws", users);
        users.setWebSocketService(&socket);
        await(users.saveUserInfo(await(UserApi(api).pwdLogin("13800138000", "kivo1234"))));
        QTRY_VERIFY(socket.isConnected());
        QList<QPair<QString, QJsonObject>> pushes;
        for (const char *type : {"game_user_join_room", "game_user_exit_room", "game_room_chat", "game_king_transfer",
                                 "game_king_latency", "game_hall_change"}) {
            const QString name = QString::fromLatin1(type);
            socket.addListener(name, [&pushes, name](const QJsonObject &body) { pushes.append({name, body}); });
        }
        auto pushed = [&pushes](const QString &type, const QString &key, const QString &value) {
            return std::any_of(pushes.cbegin(), pushes.cend(), [&](const auto &p) {
                return p.first == type && p.second.value(key).toVariant().toString() == value;
            });
        };
        GameRoomsApi rooms(api);
        GameRoomUsersApi members(api);
        GameRoomChatApi chat(api);

        // Someone else's room has a history of several pages.
        await(rooms.joinRoom("room-1", "z1", std::nullopt));
        QVERIFY(pushed("game_user_join_room", "userId", "10001"));
        QVERIFY(pushed("game_hall_change", "type", "updateRoom"));
        const auto first = await(chat.getGameRoomChat(1, "room-1"));
        QCOMPARE(first.list.size(), 50);
        QVERIFY(first.isNested);
        QVERIFY(!await(chat.getGameRoomChat(3, "room-1")).isNested);

        // The visitor drops in, relayed, and says hello.
        QTRY_VERIFY_WITH_TIMEOUT(pushed("game_user_join_room", "userId", "20009"), kVisitorWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(pushed("game_room_chat", "userId", "20009"), kVisitorWaitMs);
        const auto listed = await(members.getGameRoomUsers("room-1"));
        QCOMPARE(listed.size(), 3);
        QVERIFY(!listed.last().isDirectMode);
        QTRY_VERIFY_WITH_TIMEOUT(pushed("game_king_latency", "userId", "20009"), kVisitorWaitMs);

        // A line of ours comes back to everyone in the room.
        await(chat.sendMessage("[]", "room-1"));
        QTRY_VERIFY(pushed("game_room_chat", "content", "[]"));

        // Our own room: we hand it over, then leave it.
        const QString own =
            await(rooms.createRoom("g2", 4, "node-1", QString(), "mine")).value("gameRoomId").toString();
        QTRY_VERIFY(pushed("game_user_exit_room", "id", "10001")); // out of the first room
        QTRY_VERIFY_WITH_TIMEOUT(listedIn(members, own, "20009"), kVisitorWaitMs);
        await(rooms.kingTransfer(own, "20009"));
        QTRY_VERIFY(pushed("game_king_transfer", "userId", "20009"));
        pushes.clear();
        await(members.exitRoom());
        QTRY_VERIFY(pushed("game_user_exit_room", "id", "10001"));
        QVERIFY(toasts.toasts.isEmpty());
        await(users.logout());
    }

private:
    static bool listedIn(GameRoomUsersApi members, const QString &roomId, const QString &userId) {
        const auto listed = await(members.getGameRoomUsers(roomId));
        return std::any_of(listed.cbegin(), listed.cend(), [&](const GameRoomUser &u) { return u.userId == userId; });
    }
};

KIVO_TEST(TestRoomDetailDevServer)
#include "test_room_detail_devserver.moc"
