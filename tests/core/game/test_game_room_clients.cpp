#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/game/game_room_chat_api.h"
#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <functional>

using namespace kivo;
using namespace kivo::test;

namespace {
using ClientCall = std::function<QCoro::Task<void>(ApiService *)>;

const QString delta = QStringLiteral(R"([{"insert":"hi\n"}])");

QJsonObject gameRoomClientsParse(const char *json) { return QJsonDocument::fromJson(json).object(); }

QJsonObject gameRoomClientsMember(const QString &userId) {
    return {{"virtualIp", "127.0.0.2"}, {"latency", 12},   {"isDirectMode", true},   {"isRoomKing", 0},
            {"userId", userId},         {"nickname", "n"}, {"nicknameCode", "0001"}, {"headPortrait", ""}};
}
} // namespace

Q_DECLARE_METATYPE(ClientCall)

// Every request of the room, member and room chat clients against the fake server.
class TestGameRoomClients : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void requests_data() {
        QTest::addColumn<ClientCall>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QJsonValue>("reply");

        const QJsonValue none(QJsonValue::Undefined);
        const QJsonValue emptyPage(QJsonObject{{"list", QJsonArray()}});
        const QJsonValue roomRef(gameRoomClientsParse(R"({"gameRoomId":"r1","node":{},"nwid":"n1"})"));

        QTest::newRow("roomPage") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomsApi rooms(*api);
            const PaginationParams page{2, 20};
            co_await rooms.getRoomPage("g1", true, page);
        }) << "GET"
                                  << "/gameRooms/roomPage"
                                  << "currentPage=2&pageSize=20&gameId=g1&gameRoomNoPwd=true" << none << emptyPage;
        QTest::newRow("getRoomByRoomNo without password sends the text null")
            << ClientCall([](ApiService *api) -> QCoro::Task<void> {
                   GameRoomsApi rooms(*api);
                   co_await rooms.getRoomByRoomNo("123456");
               })
            << "GET"
            << "/gameRooms/getRoomByRoomNo"
            << "roomNo=123456&password=null" << none << roomRef;
        QTest::newRow("getRoomByRoomNo with password") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomsApi rooms(*api);
            co_await rooms.getRoomByRoomNo("123456", QString("p w"));
        }) << "GET"
                                                       << "/gameRooms/getRoomByRoomNo"
                                                       << "roomNo=123456&password=p w" << none << roomRef;
        QTest::newRow("joinRoomVerify without password sends null")
            << ClientCall([](ApiService *api) -> QCoro::Task<void> {
                   GameRoomsApi rooms(*api);
                   co_await rooms.joinRoomVerify("r1");
               })
            << "POST"
            << "/gameRooms/joinRoomVerify"
            << "" << QJsonValue(gameRoomClientsParse(R"({"gameRoomId":"r1","password":null})")) << none;
        QTest::newRow("joinRoom") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomsApi rooms(*api);
            co_await rooms.joinRoom("r1", "z1", QString("pw"));
        }) << "POST"
                                  << "/gameRooms/joinRoom"
                                  << ""
                                  << QJsonValue(gameRoomClientsParse(
                                         R"({"gameRoomId":"r1","zeroTierId":"z1","password":"pw"})"))
                                  << none;
        QTest::newRow("initJoinRoom") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomsApi rooms(*api);
            co_await rooms.initJoinRoom("r1", "z1", std::nullopt);
        }) << "POST"
                                      << "/gameRooms/initJoinRoom"
                                      << ""
                                      << QJsonValue(gameRoomClientsParse(
                                             R"({"gameRoomId":"r1","zeroTierId":"z1","password":null})"))
                                      << none;
        QTest::newRow("onReady") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomsApi rooms(*api);
            co_await rooms.onReady("r1", "127.1.53.2");
        }) << "POST"
                                 << "/gameRooms/onReady"
                                 << ""
                                 << QJsonValue(gameRoomClientsParse(R"({"gameRoomId":"r1","virtualIp":"127.1.53.2"})"))
                                 << QJsonValue(gameRoomClientsParse(R"({"roomKingIp":"127.1.53.1","zeroUid":"u"})"));
        QTest::newRow("initGameRooms") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomsApi rooms(*api);
            co_await rooms.initGameRooms();
        }) << "GET"
                                       << "/gameRooms/initGameRooms"
                                       << "" << none << none;
        QTest::newRow("createRoom")
            << ClientCall([](ApiService *api) -> QCoro::Task<void> {
                   GameRoomsApi rooms(*api);
                   co_await rooms.createRoom("g1", 8, "n2", "", "t");
               })
            << "POST"
            << "/gameRooms/createRoom"
            << ""
            << QJsonValue(
                   gameRoomClientsParse(R"({"nodeId":"n2","gameId":"g1","title":"t","maxHeadcount":8,"password":""})"))
            << roomRef;
        QTest::newRow("updateRoom with an empty password sends null")
            << ClientCall([](ApiService *api) -> QCoro::Task<void> {
                   GameRoomsApi rooms(*api);
                   co_await rooms.updateRoom("r1", 6, "", "t");
               })
            << "POST"
            << "/gameRooms/updateRoom"
            << ""
            << QJsonValue(gameRoomClientsParse(R"({"gameRoomId":"r1","title":"t","password":null,"maxHeadcount":6})"))
            << none;
        QTest::newRow("kingTransfer") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomsApi rooms(*api);
            co_await rooms.kingTransfer("r1", "u2");
        }) << "POST"
                                      << "/gameRooms/kingTransfer"
                                      << "" << QJsonValue(gameRoomClientsParse(R"({"gameRoomId":"r1","userId":"u2"})"))
                                      << none;
        QTest::newRow("allowJoinSetting")
            << ClientCall([](ApiService *api) -> QCoro::Task<void> {
                   GameRoomsApi rooms(*api);
                   co_await rooms.setAllowJoin("r1", false);
               })
            << "POST"
            << "/gameRooms/allowJoinSetting"
            << "" << QJsonValue(gameRoomClientsParse(R"({"gameRoomId":"r1","isAllowJoin":false})")) << none;
        QTest::newRow("getRoomInfo") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomsApi rooms(*api);
            co_await rooms.getRoomInfo("r1");
        }) << "GET"
                                     << "/gameRooms/getRoomInfo"
                                     << "gameRoomId=r1" << none << QJsonValue(gameRoomClientsParse(R"({"id":"r1"})"));
        QTest::newRow("getRoomInfoByShareCode")
            << ClientCall([](ApiService *api) -> QCoro::Task<void> {
                   GameRoomsApi rooms(*api);
                   co_await rooms.getRoomInfoByShareCode("S1");
               })
            << "GET"
            << "/gameRooms/getRoomInfoByShareCode"
            << "roomShareCode=S1" << none
            << QJsonValue(gameRoomClientsParse(R"({"id":"r1","gameRoomName":"a","maxHeadcount":4,"joinCount":1,
                                                   "roomNo":"1","gameName":"g","gameIcon":"","nickname":"n","nicknameCode":"c",
                                                   "headPortrait":"","nwid":"w","node":{}})"));
        QTest::newRow("getRoomTotal puts the game id in the path")
            << ClientCall([](ApiService *api) -> QCoro::Task<void> {
                   GameRoomsApi rooms(*api);
                   co_await rooms.getRoomTotal("g7");
               })
            << "GET"
            << "/gameRooms/getRoomTotal/g7"
            << "" << none << QJsonValue(gameRoomClientsParse(R"({"roomCount":1,"playerCount":2})"));
        QTest::newRow("getGameRoomUsers") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomUsersApi users(*api);
            co_await users.getGameRoomUsers("r1");
        }) << "GET"
                                          << "/gameRoomUsers/getGameRoomUsers"
                                          << "gameRoomId=r1" << none << QJsonValue(QJsonArray());
        QTest::newRow("removeUser") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomUsersApi users(*api);
            co_await users.removeUser("r1", "u2");
        }) << "POST"
                                    << "/gameRoomUsers/removeUser"
                                    << "" << QJsonValue(gameRoomClientsParse(R"({"gameRoomId":"r1","userId":"u2"})"))
                                    << none;
        QTest::newRow("exitRoom sends an empty object") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomUsersApi users(*api);
            co_await users.exitRoom();
        }) << "POST"
                                                        << "/gameRoomUsers/exitRoom"
                                                        << "" << QJsonValue(QJsonObject()) << none;
        QTest::newRow("getGameRoomChat") << ClientCall([](ApiService *api) -> QCoro::Task<void> {
            GameRoomChatApi chat(*api);
            co_await chat.getGameRoomChat(3, "r1");
        }) << "GET"
                                         << "/gameRoomChat/getGameRoomChat"
                                         << "gameRoomId=r1&currentPage=3&pageSize=50" << none << emptyPage;
        QTest::newRow("sendMessage")
            << ClientCall([](ApiService *api) -> QCoro::Task<void> {
                   GameRoomChatApi chat(*api);
                   co_await chat.sendMessage(delta, "r1");
               })
            << "POST"
            << "/gameRoomChat/sendMessage"
            << ""
            << QJsonValue(QJsonObject{{"gameRoomId", "r1"}, {"content", delta}, {"type", "text"}, {"isSystem", false}})
            << none;
        QTest::newRow("sendMessage as the system")
            << ClientCall([](ApiService *api) -> QCoro::Task<void> {
                   GameRoomChatApi chat(*api);
                   co_await chat.sendMessage("x", "r1", true);
               })
            << "POST"
            << "/gameRoomChat/sendMessage"
            << ""
            << QJsonValue(gameRoomClientsParse(R"({"gameRoomId":"r1","content":"x","type":"text","isSystem":true})"))
            << none;
    }
    void requests() {
        QFETCH(ClientCall, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QJsonValue, body);
        QFETCH(QJsonValue, reply);
        server->setReply(method, path, FakeReply::ok(reply));
        await(call(api.get()));
        QCOMPARE(server->requests().size(), 1);
        const RecordedRequest sent = server->requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.query.toString(QUrl::FullyDecoded), query);
        QCOMPARE(sent.json(), body);
        QVERIFY(toasts->toasts.isEmpty());
    }

    void roomTotal_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        QTest::newRow("text and number") << QByteArray(R"({"roomCount":"7","playerCount":12})") << false;
        QTest::newRow("text that is no number") << QByteArray(R"({"roomCount":"abc","playerCount":12})") << true;
        QTest::newRow("fraction") << QByteArray(R"({"roomCount":7,"playerCount":12.5})") << true;
        QTest::newRow("missing") << QByteArray(R"({"roomCount":7})") << true;
    }
    void roomTotal() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        server->setReply("GET", "/gameRooms/getRoomTotal/g1", FakeReply::ok(QJsonDocument::fromJson(reply).object()));
        GameRoomsApi rooms(*api);
        if (fails) {
            QVERIFY(awaitFailure<JsonError>(rooms.getRoomTotal("g1")));
            QVERIFY(toasts->toasts.isEmpty());
            return;
        }
        const auto total = await(rooms.getRoomTotal("g1"));
        QCOMPARE(total.value("roomCount"), 7);
        QCOMPARE(total.value("playerCount"), 12);
    }

    void repliesBecomeRecords() {
        server->setReply("GET", "/gameRooms/roomPage",
                         FakeReply::ok(gameRoomClientsParse(
                             R"({"list":[{"id":17,"isPassword":1},{"id":"18"}],"isNested":true,"totalPages":2})")));
        server->setReply("GET", "/gameRoomUsers/getGameRoomUsers",
                         FakeReply::ok(QJsonArray{gameRoomClientsMember("u1"), gameRoomClientsMember("u2")}));
        server->setReply(
            "GET", "/gameRoomChat/getGameRoomChat",
            FakeReply::ok(gameRoomClientsParse(R"({"list":[{"id":"c1","gameRoomId":"r1","type":"text","content":"hi",
                                                 "createTime":"2024-05-01T12:00:00","nickname":"n"}],"isNested":false})")));
        const auto page = await(GameRoomsApi(*api).getRoomPage("g1", false, PaginationParams{}));
        QCOMPARE(page.list.size(), 2);
        QVERIFY(page.list.at(0).hasPassword());
        QCOMPARE(page.list.at(1).id, QStringLiteral("18"));
        QVERIFY(page.isNested);
        const auto users = await(GameRoomUsersApi(*api).getGameRoomUsers("r1"));
        QCOMPARE(users.size(), 2);
        QCOMPARE(users.at(1).userId, QStringLiteral("u2"));
        const auto chat = await(GameRoomChatApi(*api).getGameRoomChat(1, "r1"));
        QCOMPARE(chat.list.size(), 1);
        QCOMPARE(chat.list.first().content, QStringLiteral("hi"));
    }

    // A reply of the wrong shape fails without a toast; the REST client's failures keep their one toast.
    void failures_data() {
        QTest::addColumn<ClientCall>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("reply"); // undefined: the server refuses
        QTest::addColumn<int>("toastCount");
        const ClientCall users = [](ApiService *api) -> QCoro::Task<void> {
            GameRoomUsersApi client(*api);
            co_await client.getGameRoomUsers("r1");
        };
        const ClientCall info = [](ApiService *api) -> QCoro::Task<void> {
            GameRoomsApi client(*api);
            co_await client.getRoomInfo("r1");
        };
        QTest::newRow("members not a list")
            << users << "/gameRoomUsers/getGameRoomUsers" << QJsonValue(QJsonObject()) << 0;
        QTest::newRow("member without isDirectMode")
            << users << "/gameRoomUsers/getGameRoomUsers"
            << QJsonValue(QJsonArray{gameRoomClientsMember("u1"), QJsonObject{{"virtualIp", "127.0.0.3"},
                                                                              {"isRoomKing", 0},
                                                                              {"nickname", "n"},
                                                                              {"nicknameCode", "c"},
                                                                              {"headPortrait", ""}}})
            << 0;
        QTest::newRow("room info without a body") << info << "/gameRooms/getRoomInfo" << QJsonValue(true) << 0;
        QTest::newRow("server refuses") << info << "/gameRooms/getRoomInfo" << QJsonValue(QJsonValue::Undefined) << 1;
    }
    void failures() {
        QFETCH(ClientCall, call);
        QFETCH(QString, path);
        QFETCH(QJsonValue, reply);
        QFETCH(int, toastCount);
        server->setReply("GET", path, reply.isUndefined() ? FakeReply::fail(500, "房间不存在") : FakeReply::ok(reply));
        QVERIFY(awaitFailure(call(api.get())));
        QCOMPARE(toasts->toasts.size(), toastCount);
    }

    void initGameRoomsWithoutRoomGivesNothing() {
        server->setReply("GET", "/gameRooms/initGameRooms", FakeReply::ok());
        QCOMPARE(await(GameRoomsApi(*api).initGameRooms()), std::nullopt);
        const QJsonObject room = gameRoomClientsParse(R"({"gameRoomId":"r1","node":{},"nwid":"n","password":null})");
        server->setReply("GET", "/gameRooms/initGameRooms", FakeReply::ok(room));
        QCOMPARE(await(GameRoomsApi(*api).initGameRooms()), std::optional<QJsonObject>(room));
    }
};

KIVO_TEST(TestGameRoomClients)
#include "test_game_room_clients.moc"
