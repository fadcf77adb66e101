#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/channel/channel_invite_record_api.h"
#include "api/channel/channel_user_role_api.h"
#include "models/channel/channel_invite_record.h"
#include "models/channel/channel_user_setting.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject invitee() {
    return {{"id", "1"},
            {"userId", "u1"},
            {"nickname", QStringLiteral("甲")},
            {"headPortrait", ""},
            {"activeTime", "2026-01-05T10:00:00"},
            {"joinTime", "2026-01-04T10:00:00"},
            {"isInChannel", true},
            {"isOnline", true}};
}

QJsonObject membership() {
    const QJsonObject role{{"id", "r1"},
                           {"roleName", "管理员"},
                           {"roleColor", "0xFF4DA3FF"},
                           {"roleMark", "custom"},
                           {"roleColorType", "single"}};
    return {{"id", "m1"},
            {"channelId", "S1"},
            {"userId", "u1"},
            {"activeTime", QJsonValue::Null},
            {"createTime", "2026-01-05T10:00:00"},
            {"user", QJsonObject{{"id", "u1"}, {"nickname", QJsonValue::Null}, {"online", false}}},
            {"channelUserRoles",
             QJsonArray{QJsonObject{{"id", "a1"}, {"channelUserId", "m1"}, {"roleId", "r1"}, {"channelRole", role}}}}};
}

} // namespace

class TestMemberSettingsRecords : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void inChannelReadsOnlyTrueOrOne_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("member");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("text 1") << QJsonValue("1") << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void inChannelReadsOnlyTrueOrOne() {
        QFETCH(QJsonValue, value);
        QFETCH(bool, member);
        QJsonObject json = invitee();
        json.remove("isInChannel");
        if (!value.isUndefined())
            json.insert("isInChannel", value);
        QCOMPARE(ChannelInviteRecord::fromJson(json).isInChannel, member);
    }

    void inviteeKeys_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("readable");
        QTest::newRow("activeTime") << "activeTime" << true;
        QTest::newRow("isOnline") << "isOnline" << true;
        QTest::newRow("nickname") << "nickname" << true;
        QTest::newRow("joinTime") << "joinTime" << false;
        QTest::newRow("headPortrait") << "headPortrait" << false;
        QTest::newRow("id") << "id" << false;
    }
    void inviteeKeys() {
        QFETCH(QString, removed);
        QFETCH(bool, readable);
        QJsonObject json = invitee();
        json.remove(removed);
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(JsonError, ChannelInviteRecord::fromJson(json));
            return;
        }
        const ChannelInviteRecord record = ChannelInviteRecord::fromJson(json);
        const QJsonObject written = record.toJson();
        QCOMPARE(written.size(), 9);
        if (removed == "activeTime")
            QVERIFY(written.value("activeTime").isNull());
        if (removed == "isOnline")
            QVERIFY(!record.isOnline);
        QCOMPARE(ChannelInviteRecord::fromJson(written).toJson(), written);
    }

    void anUnparsableJoinTimeFails() {
        QJsonObject json = invitee();
        json.insert("joinTime", "昨天");
        QVERIFY_THROWS_EXCEPTION(JsonError, ChannelInviteRecord::fromJson(json));
    }

    void membershipKeys_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("readable");
        QTest::newRow("activeTime") << "activeTime" << true;
        QTest::newRow("createTime") << "createTime" << false;
        QTest::newRow("user") << "user" << false;
        QTest::newRow("channelUserRoles") << "channelUserRoles" << false;
        QTest::newRow("userId") << "userId" << false;
    }
    void membershipKeys() {
        QFETCH(QString, removed);
        QFETCH(bool, readable);
        QJsonObject json = membership();
        json.remove(removed);
        const QJsonObject reply{
            {"isNested", false}, {"totalCount", 1.0}, {"totalPages", 1}, {"list", QJsonArray{json}}};
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(JsonError, member_settings::ChannelUserSettingResponse::fromJson(reply));
            return;
        }
        const auto page = member_settings::ChannelUserSettingResponse::fromJson(reply);
        const auto &member = page.list.first();
        QVERIFY(!member.activeTime);
        QCOMPARE(member.channelUserRoles.first().channelRole.roleName, std::optional<QString>("管理员"));
        QCOMPARE(member_settings::ChannelUserSetting::fromJson(member.toJson()).toJson(), member.toJson());
    }

    void clientsSendTheirKeys() {
        server->setReply("POST", "/channelUserRole/updateUserRoles", FakeReply::ok());
        server->setReply("GET", "/channelInviteRecord/getInviteRecordList",
                         FakeReply::ok(QJsonObject{{"list", QJsonArray{invitee()}}, {"isNested", true}}));
        await(ChannelUserRoleApi(*api).updateUserRoles("S1", "u1", {}));
        QCOMPARE(server->lastRequest("/channelUserRole/updateUserRoles")->json().toObject(),
                 (QJsonObject{{"channelId", "S1"}, {"userId", "u1"}, {"roleIds", QJsonArray{}}}));
        const auto page = await(ChannelInviteRecordApi(*api).getInviteRecordList("S1", "i1", {2, 20}));
        QCOMPARE(page.list.size(), 1);
        QVERIFY(page.isNested);
        QCOMPARE(server->lastRequest("/channelInviteRecord/getInviteRecordList")->query.toString(),
                 QStringLiteral("channelId=S1&channelInviteId=i1&currentPage=2&pageSize=20"));
    }
};

KIVO_TEST(TestMemberSettingsRecords)
#include "test_member_settings_records.moc"
