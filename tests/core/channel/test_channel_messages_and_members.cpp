#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/channel/channel_son_record_api.h"
#include "api/channel/channel_user_api.h"
#include "models/channel/channel_son_record.h"
#include "models/channel/channel_user.h"
#include "services/channel/member_list_service.h"
#include "services/preferences.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject record() {
    return {{"id", "m1"},
            {"channelSonId", "c1"},
            {"type", "text"},
            {"content", "[]"},
            {"userId", "u1"},
            {"userNickname", QStringLiteral("阿柯")},
            {"userHeadPortrait", "http://127.0.0.1/flat.png"},
            {"createTime", "2026-03-01T08:00:00"}};
}

QJsonObject member() {
    return {{"id", "cu1"},
            {"isCreate", false},
            {"user", QJsonObject{{"id", "u1"}, {"headPortrait", ""}}},
            {"channelUserRoles",
             QJsonArray{QJsonObject{{"id", "h1"}, {"roleId", "r1"}, {"channelRole", QJsonObject{{"id", "r1"}}}}}},
            {"online", true}};
}

} // namespace

// Channel messages and members as the server sends them, their clients and the member column's memory.
class TestChannelMessagesAndMembers : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    // The sender's own record's avatar wins over the flat one.
    void recordAvatar_data() {
        QTest::addColumn<QJsonValue>("user");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("no sender record") << QJsonValue() << "http://127.0.0.1/flat.png";
        QTest::newRow("null sender record") << QJsonValue(QJsonValue::Null) << "http://127.0.0.1/flat.png";
        QTest::newRow("sender without avatar")
            << QJsonValue(QJsonObject{{"id", "u1"}, {"nickname", "a"}}) << "http://127.0.0.1/flat.png";
        QTest::newRow("sender with avatar")
            << QJsonValue(QJsonObject{{"id", "u1"}, {"nickname", "a"}, {"headPortrait", "http://127.0.0.1/own.png"}})
            << "http://127.0.0.1/own.png";
    }
    void recordAvatar() {
        QFETCH(QJsonValue, user);
        QFETCH(QString, avatar);
        QJsonObject json = record();
        if (!user.isUndefined())
            json.insert("user", user);
        const ChannelSonRecord parsed = ChannelSonRecord::fromJson(json);
        const ChatMessage message = parsed.toChatMessage();
        QCOMPARE(message.headPortrait.value_or(QString()), avatar);
        QCOMPARE(message.senderName, QStringLiteral("阿柯"));
        QCOMPARE(message.messages.size(), 1);
        QCOMPARE(message.messages.first().type, QStringLiteral("text"));
        QVERIFY(!message.loading && message.errorMsg.isEmpty());
        QCOMPARE(ChannelSonRecord::fromJson(parsed.toJson()), parsed);
    }

    void recordRequiredKeys_data() {
        QTest::addColumn<QString>("key");
        for (const char *key : {"id", "channelSonId", "type", "content", "userId", "userNickname", "createTime"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void recordRequiredKeys() {
        QFETCH(QString, key);
        QJsonObject json = record();
        json.remove(key);
        QVERIFY_THROWS_EXCEPTION(JsonError, ChannelSonRecord::fromJson(json));
    }

    void historyPagesAndSends() {
        server->setReply("GET", "/channelSonRecord/getChannelRecord",
                         FakeReply::ok(QJsonObject{{"list", QJsonArray{record()}}, {"isNested", true}}));
        ChannelSonRecordApi records(*api);
        const auto page = await(records.getChannelRecord(2, "c/1"));
        QCOMPARE(page.list.size(), 1);
        QVERIFY(page.isNested);
        const auto sent = server->lastRequest("/channelSonRecord/getChannelRecord")->query;
        QCOMPARE(sent.queryItemValue("subChannel", QUrl::FullyDecoded), QStringLiteral("c/1"));
        QCOMPARE(sent.queryItemValue("currentPage"), QStringLiteral("2"));
        QCOMPARE(sent.queryItemValue("pageSize"), QStringLiteral("50"));

        server->setReply("GET", "/channelSonRecord/getChannelRecord", FakeReply::ok());
        const auto empty = await(records.getChannelRecord(1, "c1"));
        QVERIFY(empty.list.isEmpty() && !empty.isNested);

        server->setReply("POST", "/channelSonRecord/sendByChannel", FakeReply::ok());
        await(records.sendMessage("c1", "[]", "game_invite"));
        const QJsonObject body = server->lastRequest("/channelSonRecord/sendByChannel")->json().toObject();
        QCOMPARE(body, (QJsonObject{{"channelSonId", "c1"}, {"content", "[]"}, {"type", "game_invite"}}));
    }

    void memberRequiredKeys_data() {
        QTest::addColumn<QString>("key");
        for (const char *key : {"id", "isCreate", "user", "channelUserRoles", "online"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void memberRequiredKeys() {
        QFETCH(QString, key);
        QJsonObject json = member();
        json.remove(key);
        QVERIFY_THROWS_EXCEPTION(JsonError, ChannelUser::fromJson(json));
    }

    void memberPageCountsAreCut() {
        const QJsonObject page{
            {"list", QJsonArray{member()}}, {"isNested", false}, {"totalCount", 3.9}, {"totalPages", 1.2}};
        const ChannelUserResponse parsed = ChannelUserResponse::fromJson(page);
        QCOMPARE(parsed.totalCount, 3);
        QCOMPARE(parsed.totalPages, 1);
        const ChannelUser &first = parsed.list.first();
        QCOMPARE(first.channelUserRoles.first().roleId.value_or(QString()), QStringLiteral("r1"));
        QVERIFY(!first.channelUserProcess);
        QCOMPARE(ChannelUser::fromJson(first.toJson()).toJson(), first.toJson());
        QVERIFY_THROWS_EXCEPTION(JsonError, ChannelUserResponse::fromJson(QJsonObject{{"list", QJsonArray{}}}));
    }

    void memberClientQueries() {
        const QJsonObject page{{"list", QJsonArray{}}, {"isNested", false}, {"totalCount", 0}, {"totalPages", 0}};
        server->setReply("GET", "/channelUser/getChannelUser", FakeReply::ok(page));
        server->setReply("GET", "/channelUser/getChannelUserBySetting", FakeReply::ok(page));
        server->setReply("POST", "/channelUser/kickChannelUser", FakeReply::ok());
        ChannelUserApi users(*api);
        await(users.getChannelUser("s1", 3));
        QCOMPARE(server->lastRequest("/channelUser/getChannelUser")->query.toString(),
                 QStringLiteral("channelId=s1&currentPage=3&pageSize=50"));
        await(users.getChannelUserBySetting("s1", std::nullopt, 1, std::nullopt));
        QCOMPARE(server->lastRequest("/channelUser/getChannelUserBySetting")->query.toString(),
                 QStringLiteral("channelId=s1&currentPage=1&pageSize=20"));
        await(users.getChannelUserBySetting("s1", QStringLiteral("r1"), 2, QStringLiteral("ke")));
        QCOMPARE(server->lastRequest("/channelUser/getChannelUserBySetting")->query.toString(),
                 QStringLiteral("channelId=s1&channelRoleId=r1&keyword=ke&currentPage=2&pageSize=20"));
        await(users.kickChannelUser("s1", "cu1"));
        QCOMPARE(server->lastRequest("/channelUser/kickChannelUser")->json().toObject(),
                 (QJsonObject{{"channelId", "s1"}, {"channelUserId", "cu1"}}));
        server->setReply("GET", "/channelUser/getChannelUser", FakeReply::ok());
        QVERIFY(awaitFailure(users.getChannelUser("s1", 1)));
    }

    // Shown until hidden, per server, and remembered by the next instance.
    void memberColumnIsRememberedPerServer() {
        QTemporaryDir dir;
        const QString file = dir.filePath("prefs.ini");
        {
            Preferences preferences(file);
            MemberListService service(preferences);
            QVERIFY(service.getExpanded("s1"));
            service.setExpanded("s1", false);
            QVERIFY(!service.getExpanded("s1"));
            QVERIFY(service.getExpanded("s2"));
            QCOMPARE(preferences.value("member_list_s1").toBool(), false);
        }
        Preferences preferences(file);
        MemberListService service(preferences);
        QVERIFY(!service.getExpanded("s1"));
        QVERIFY(service.getExpanded("s2"));
    }
};

KIVO_TEST(TestChannelMessagesAndMembers)
#include "test_channel_messages_and_members.moc"
