#include "test_registry.h"

#include "models/game/game_node.h"
#include "models/game/game_room.h"
#include "models/game/game_room_chat.h"
#include "models/game/game_room_info.h"
#include "models/game/game_room_user.h"
#include "models/game/shared_room_info.h"
#include "services/api_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;

namespace {
QJsonObject gameRoomRecordsParse(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

// Reads a record by its name and writes it back, so one table covers every room record.
QJsonObject roundTrip(const QString &record, const QJsonObject &json) {
    if (record == "GameRoom")
        return GameRoom::fromJson(json).toJson();
    if (record == "GameRoomInfo")
        return GameRoomInfo::fromJson(json).toJson();
    if (record == "GameRoomUser")
        return GameRoomUser::fromJson(json).toJson();
    if (record == "GameRoomChat")
        return GameRoomChat::fromJson(json).toJson();
    if (record == "SharedRoomInfo")
        return SharedRoomInfo::fromJson(json).toJson();
    return GameNode::fromJson(json).toJson();
}

const QByteArray kMember =
    R"("virtualIp":"127.1.53.2","isDirectMode":true,"isRoomKing":0,"nickname":"n","nicknameCode":"c","headPortrait":"h")";
const QByteArray kMemberOut =
    R"("virtualIp":"127.1.53.2","isDirectMode":true,"isRoomKing":0,"nickname":"n","nicknameCode":"c","headPortrait":"h","isOnline":null)";
const QByteArray kShared =
    R"("id":"r1","gameRoomName":"a","joinCount":1,"roomNo":"100001","gameName":"g","gameIcon":"i","nickname":"n","nicknameCode":"c","headPortrait":"h","nwid":"w")";
const QByteArray kGameRoomRecordsChat = R"("id":"c1","gameRoomId":"r1","type":"text","content":"hi","nickname":"n")";
} // namespace

class TestGameRoomRecords : public QObject {
    Q_OBJECT

private slots:
    // Missing, null and mistyped keys of every room record; `written` is empty when reading fails.
    void reading_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("room: only id and isPassword")
            << "GameRoom" << QByteArray(R"({"id":17,"isPassword":1})")
            << QByteArray(
                   R"({"id":"17","roomNo":"","title":"","maxHeadcount":0,"joinCount":0,"isPublic":0,"isAllowJoin":false,
                             "isPassword":"1","nickname":"","nicknameCode":"","headPortrait":"","route":null})");
        QTest::newRow("room: missing id and null isPassword")
            << "GameRoom" << QByteArray(R"({"isPassword":null,"maxHeadcount":4.0})")
            << QByteArray(
                   R"({"id":"null","roomNo":"","title":"","maxHeadcount":4,"joinCount":0,"isPublic":0,"isAllowJoin":false,
                             "isPassword":"0","nickname":"","nicknameCode":"","headPortrait":"","route":null})");
        QTest::newRow("room: numeric roomNo fails")
            << "GameRoom" << QByteArray(R"({"id":"1","roomNo":100001})") << QByteArray();
        QTest::newRow("room: fractional count fails")
            << "GameRoom" << QByteArray(R"({"id":"1","joinCount":1.5})") << QByteArray();
        QTest::newRow("room: text flag fails")
            << "GameRoom" << QByteArray(R"({"id":"1","isAllowJoin":"true"})") << QByteArray();

        QTest::newRow("info: lenient values, optional keys left out")
            << "GameRoomInfo"
            << QByteArray(
                   R"({"id":12,"maxHeadcount":"8","roomShareCode":null,"gameId":7,"joinUserTotal":"abc","nodeName":null,"gameName":"g"})")
            << QByteArray(
                   R"({"id":"12","maxHeadcount":8,"roomShareCode":"","gameId":"7","joinUserTotal":0,"gameName":"g"})");
        QTest::newRow("info: real count truncates")
            << "GameRoomInfo" << QByteArray(R"({"id":"1","maxHeadcount":7.9,"isAllowJoin":true})")
            << QByteArray(
                   R"({"id":"1","maxHeadcount":7,"roomShareCode":"","gameId":"","joinUserTotal":0,"isAllowJoin":true})");
        QTest::newRow("info: numeric game name fails")
            << "GameRoomInfo" << QByteArray(R"({"id":"1","gameName":5})") << QByteArray();
        QTest::newRow("info: text flag fails")
            << "GameRoomInfo" << QByteArray(R"({"id":"1","isAllowJoin":"true"})") << QByteArray();

        QTest::newRow("member: latency text")
            << "GameRoomUser" << QByteArray("{" + kMember + R"(,"latency":"85","userId":5})")
            << QByteArray("{" + kMemberOut + R"(,"latency":85,"userId":"5"})");
        QTest::newRow("member: real latency") << "GameRoomUser" << QByteArray("{" + kMember + R"(,"latency":12.5})")
                                              << QByteArray("{" + kMemberOut + R"(,"latency":0,"userId":""})");
        QTest::newRow("member: unparsable latency")
            << "GameRoomUser" << QByteArray("{" + kMember + R"(,"latency":"abc","userId":null})")
            << QByteArray("{" + kMemberOut + R"(,"latency":0,"userId":""})");
        QTest::newRow("member: no answer stays -1") << "GameRoomUser" << QByteArray("{" + kMember + R"(,"latency":-1})")
                                                    << QByteArray("{" + kMemberOut + R"(,"latency":-1,"userId":""})");
        QTest::newRow("member: owner flag 1.0")
            << "GameRoomUser"
            << QByteArray(
                   R"({"virtualIp":"127.1.53.1","isDirectMode":false,"isRoomKing":1.0,"nickname":"n","nicknameCode":"c","headPortrait":"h","isOnline":true})")
            << QByteArray(
                   R"({"virtualIp":"127.1.53.1","latency":0,"isDirectMode":false,"isRoomKing":1,"userId":"","nickname":"n","nicknameCode":"c","headPortrait":"h","isOnline":true})");
        QTest::newRow("member: missing isDirectMode fails")
            << "GameRoomUser"
            << QByteArray(
                   R"({"virtualIp":"127.1.53.1","isRoomKing":0,"nickname":"n","nicknameCode":"c","headPortrait":"h"})")
            << QByteArray();
        QTest::newRow("member: null nickname fails")
            << "GameRoomUser"
            << QByteArray(
                   R"({"virtualIp":"127.1.53.1","isDirectMode":true,"isRoomKing":0,"nickname":null,"nicknameCode":"c","headPortrait":"h"})")
            << QByteArray();
        QTest::newRow("member: text owner flag fails")
            << "GameRoomUser"
            << QByteArray(
                   R"({"virtualIp":"127.1.53.1","isDirectMode":true,"isRoomKing":"1","nickname":"n","nicknameCode":"c","headPortrait":"h"})")
            << QByteArray();

        QTest::newRow("chat: no sender")
            << "GameRoomChat" << QByteArray("{" + kGameRoomRecordsChat + R"(,"createTime":"2024-05-01T12:00:00"})")
            << QByteArray(
                   "{" + kGameRoomRecordsChat +
                   R"(,"createTime":"2024-05-01T12:00:00.000","userId":null,"headPortrait":null,"action":null,"userType":null})");
        QTest::newRow("chat: bad time fails")
            << "GameRoomChat" << QByteArray("{" + kGameRoomRecordsChat + R"(,"createTime":"yesterday"})")
            << QByteArray();
        QTest::newRow("chat: missing time fails")
            << "GameRoomChat" << QByteArray("{" + kGameRoomRecordsChat + "}") << QByteArray();

        QTest::newRow("shared: counts truncate, node kept")
            << "SharedRoomInfo"
            << QByteArray("{" + kShared + R"(,"maxHeadcount":4.6,"password":"pw","node":{"planet":{"data":[1,2]}}})")
            << QByteArray("{" + kShared + R"(,"maxHeadcount":4,"password":"pw","node":{"planet":{"data":[1,2]}}})");
        QTest::newRow("shared: no password, no node")
            << "SharedRoomInfo" << QByteArray("{" + kShared + R"(,"maxHeadcount":4})")
            << QByteArray("{" + kShared + R"(,"maxHeadcount":4,"password":null,"node":null})");
        QTest::newRow("shared: text count fails")
            << "SharedRoomInfo" << QByteArray("{" + kShared + R"(,"maxHeadcount":"4"})") << QByteArray();

        QTest::newRow("node") << "GameNode" << QByteArray(R"({"id":"n1","ip":"127.0.0.2"})")
                              << QByteArray(R"({"id":"n1","ip":"127.0.0.2"})");
        QTest::newRow("node: numeric id fails")
            << "GameNode" << QByteArray(R"({"id":1,"ip":"127.0.0.2"})") << QByteArray();
    }
    void reading() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        const QJsonObject input = gameRoomRecordsParse(json);
        QVERIFY(!input.isEmpty());
        if (written.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(JsonError, roundTrip(record, input));
            return;
        }
        QCOMPARE(roundTrip(record, input), gameRoomRecordsParse(written));
    }

    void passwordFlag_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasPassword");
        QTest::newRow("number 1") << QByteArray(R"({"isPassword":1})") << true;
        QTest::newRow("text 1") << QByteArray(R"({"isPassword":"1"})") << true;
        QTest::newRow("missing") << QByteArray(R"({"id":"1"})") << false;
        QTest::newRow("text true") << QByteArray(R"({"isPassword":"true"})") << false;
    }
    void passwordFlag() {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasPassword);
        QCOMPARE(GameRoom::fromJson(gameRoomRecordsParse(json)).hasPassword(), hasPassword);
    }

    void diagnosticLines() {
        const auto info =
            GameRoomInfo::fromJson(gameRoomRecordsParse(R"({"id":"r1","gameRoomName":"a","maxHeadcount":4})"));
        QVERIFY(info.toString().startsWith("GameRoomInfo{id: r1, gameRoomName: a, maxHeadcount: 4, roomNo: null,"));
        QVERIFY(info.toString().endsWith(", nodeName: null, joinUserTotal: 0}"));
        const auto shared = SharedRoomInfo::fromJson(
            gameRoomRecordsParse("{" + kShared + R"(,"maxHeadcount":4,"password":"s3cret-pw"})"));
        QVERIFY(shared.toString().startsWith("SharedRoomInfo{id: r1, gameRoomName: a,"));
        QVERIFY(!shared.toString().contains("s3cret-pw"));
        QVERIFY(!shared.toString().contains("password"));
    }

    void memberCopyChangesOnlyThePath() {
        const auto member = GameRoomUser::fromJson(
            gameRoomRecordsParse("{" + kMember + R"(,"latency":30,"userId":"u1","isOnline":true})"));
        const auto copy = member.copyWith(false, -1);
        QCOMPARE(copy.isDirectMode, false);
        QCOMPARE(copy.latency, -1);
        QJsonObject expected = member.toJson();
        expected["isDirectMode"] = false;
        expected["latency"] = -1;
        QCOMPARE(copy.toJson(), expected);
    }

    void chatLineBecomesAMessage_data() {
        QTest::addColumn<QByteArray>("sender");
        QTest::addColumn<QString>("senderId");
        QTest::newRow("with sender") << QByteArray(
                                            R"(,"userId":"u9","headPortrait":"h","action":"a","userType":"user")")
                                     << "u9";
        QTest::newRow("without sender") << QByteArray() << "";
    }
    void chatLineBecomesAMessage() {
        QFETCH(QByteArray, sender);
        QFETCH(QString, senderId);
        const auto line = GameRoomChat::fromJson(
            gameRoomRecordsParse("{" + kGameRoomRecordsChat + R"(,"createTime":"2024-05-01T12:00:00")" + sender + "}"));
        const ChatMessage message = line.toChatMessage();
        QCOMPARE(message.id, QStringLiteral("c1"));
        QCOMPARE(message.senderId, senderId);
        QCOMPARE(message.userId, senderId);
        QCOMPARE(message.senderName, QStringLiteral("n"));
        QCOMPARE(message.headPortrait, line.headPortrait);
        QCOMPARE(message.messages.size(), 1);
        QCOMPARE(message.messages.first(), (ChatMessageContent{"text", "hi", line.createTime, true}));
        QVERIFY(!message.loading);
        QCOMPARE(message.errorMsg, QString());
    }
};

KIVO_TEST(TestGameRoomRecords)
#include "test_game_room_records.moc"
