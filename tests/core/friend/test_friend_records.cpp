#include "test_registry.h"

#include "models/friend_ask.h"
#include "models/friend_record.h"
#include "models/friend_relation.h"
#include "models/friend_session.h"
#include "models/group_user.h"
#include "models/user/user_blacklist.h"
#include "services/api_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;

namespace {
QJsonObject friendRecordsParse(const QByteArray &text) { return QJsonDocument::fromJson(text).object(); }

template <typename Record> bool reads(const QByteArray &json) {
    try {
        Record::fromJson(friendRecordsParse(json));
        return true;
    } catch (const JsonError &) {
        return false;
    }
}

using Reader = std::function<bool(const QByteArray &)>;
} // namespace

Q_DECLARE_METATYPE(Reader)

class TestFriendRecords : public QObject {
    Q_OBJECT
private slots:
    // Which objects each record accepts: required keys, wrong kinds.
    void readers_data() {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        const Reader session = reads<FriendSession>;
        const Reader record = reads<FriendRecord>;
        const Reader member = reads<GroupUser>;
        const Reader info = reads<FriendInfo>;
        const Reader ask = reads<FriendAsk>;
        const Reader blocked = reads<UserBlacklist>;
        QTest::newRow("session: empty object") << session << QByteArray("{}") << true;
        QTest::newRow("session: numeric title") << session << QByteArray(R"({"title":5})") << false;
        QTest::newRow("session: online as text") << session << QByteArray(R"({"online":"true"})") << false;
        QTest::newRow("record: with user") << record << QByteArray(R"({"user":{}})") << true;
        QTest::newRow("record: without user") << record << QByteArray(R"({"id":"r1"})") << false;
        QTest::newRow("record: unreadable time") << record << QByteArray(R"({"user":{},"createTime":"soon"})") << false;
        QTest::newRow("record: numeric sender id") << record << QByteArray(R"({"user":{"id":7}})") << false;
        QTest::newRow("member: complete")
            << member << QByteArray(R"({"userId":"1","nickname":"n","nicknameCode":"c"})") << true;
        QTest::newRow("member: no code") << member << QByteArray(R"({"userId":"1","nickname":"n"})") << false;
        QTest::newRow("friend: complete")
            << info << QByteArray(R"({"sessionId":"s","userId":"1","nickname":"n","nicknameCode":"c"})") << true;
        QTest::newRow("friend: null nickname")
            << info << QByteArray(R"({"sessionId":"s","userId":"1","nickname":null,"nicknameCode":"c"})") << false;
        QTest::newRow("ask: complete") << ask
                                       << QByteArray(
                                              R"({"id":"a","userId":"1","userIdTo":"2","state":"wait","content":"",
            "createTime":"2026-01-01T10:00:00","nickname":"n","nicknameCode":"c"})")
                                       << true;
        QTest::newRow("ask: no state") << ask << QByteArray(R"({"id":"a","userId":"1","userIdTo":"2","content":"",
            "createTime":"2026-01-01T10:00:00","nickname":"n","nicknameCode":"c"})")
                                       << false;
        QTest::newRow("blacklist: no picture")
            << blocked
            << QByteArray(
                   R"({"id":"b","userId":"1","beUserId":"2","createTime":"t","nickname":"n","nicknameCode":"c"})")
            << false;
    }
    void readers() {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QCOMPARE(reader(json), accepted);
    }

    void defaultsOfMissingKeys() {
        const FriendSession session =
            FriendSession::fromJson(friendRecordsParse(R"({"id":"s1","lastTime":"not a date"})"));
        QCOMPARE(session.title, QString());
        QVERIFY(!session.lastTime.isValid());
        const QDateTime before = QDateTime::currentDateTime();
        const FriendRecord record = FriendRecord::fromJson(friendRecordsParse(R"({"user":{"id":"7"}})"));
        QCOMPARE(record.type, QStringLiteral("text"));
        QVERIFY(record.createTime >= before && record.createTime <= QDateTime::currentDateTime());
        const FriendInfo info = FriendInfo::fromJson(
            friendRecordsParse(R"({"sessionId":"s","userId":"1","nickname":"n","nicknameCode":"c"})"));
        QVERIFY(!info.isOnline);
        QVERIFY(!info.toJson().contains("isOnline"));
        QVERIFY(info.toJson().value("headPortrait").isNull());
    }

    void recordBecomesOneShownMessage() {
        const FriendRecord record =
            FriendRecord::fromJson(friendRecordsParse(R"({"id":"r9","sessionId":"s1","content":"[]",
            "type":"game_invite","createTime":"2026-03-01T08:00:00","user":{"id":"7","nickname":"阿柯","headPortrait":"a.png"}})"));
        const ChatMessage message = record.toChatMessage();
        QCOMPARE(message.id, QStringLiteral("r9"));
        QCOMPARE(message.senderId, QStringLiteral("7"));
        QCOMPARE(message.userId, QStringLiteral("7"));
        QCOMPARE(message.senderName, QStringLiteral("阿柯"));
        QCOMPARE(message.headPortrait, std::optional<QString>(QStringLiteral("a.png")));
        QCOMPARE(message.messages.size(), 1);
        QCOMPARE(message.messages.first().type, QStringLiteral("game_invite"));
        QCOMPARE(message.messages.first().createTime, record.createTime);
        QVERIFY(message.messages.first().showTime);
        QVERIFY(!message.loading);
        QCOMPARE(FriendRecord::fromJson(record.toJson()), record);
    }

    void writersKeepTheirKeys() {
        GroupUser member{std::nullopt, "1", "n", "c", std::nullopt, true};
        QCOMPARE(member.toJson().keys(), (QStringList{"nickname", "nicknameCode", "online", "role", "userId"}));
        QVERIFY(member.toJson().value("role").isNull());
        QCOMPARE(GroupUser::fromJson(member.toJson()), member);
    }
};

KIVO_TEST(TestFriendRecords)
#include "test_friend_records.moc"
