#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/channel/channel_override_api.h"
#include "models/channel/channel_son_group_permissions.h"
#include "models/channel/channel_son_role_user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject item(const QString &id, const QJsonValue &flag) {
    return {{"id", id},
            {"permissionsGroupId", "g1"},
            {"permissionsTitle", "权限" + id},
            {"permissionsSubtitle", "说明"},
            {"permissionsKey", "key_" + id},
            {"authorizeFlag", flag}};
}

QJsonObject entry(const QString &key, const QString &type) {
    QJsonObject json{
        {"id", "e-" + key},
        {"roleOrUser", key},
        {"type", type},
        {"permissionsGroup",
         QJsonArray{QJsonObject{{"id", "g1"},
                                {"groupName", "常规"},
                                {"channelPermissions", QJsonArray{item("p1", "stop"), item("p2", QJsonValue::Null)}}},
                    QJsonObject{{"id", "g2"}, {"groupName", "空"}}}}};
    if (type == "role")
        json.insert("role", QJsonObject{{"id", key}, {"roleName", "版主"}});
    else
        json.insert("user", QJsonObject{{"channelUserId", key}, {"userId", "u1"}, {"nickname", "甲"}});
    return json;
}

QJsonObject member(const QString &id) {
    return {{"id", id}, {"userId", "u" + id}, {"nickname", "甲"}, {"nicknameCode", "1001"}, {"headPortrait", ""}};
}

} // namespace

class TestChannelOverrideApi : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void entriesReadAndCopyDeeply() {
        const QJsonObject json = entry("r1", "role");
        auto read = ChannelSonGroupPermissionsModel::fromJson(json);
        QCOMPARE(read.role->roleColorType, QString("single"));
        QVERIFY(!read.role->roleColor);
        QVERIFY(!read.user);
        QVERIFY(!read.permissionsGroup->at(1).channelPermissions); // absent stays absent
        QVERIFY(!read.permissionsGroup->at(0).channelPermissions->at(1).authorizeFlag);
        auto copy = read.copyWithDeep();
        (*(*copy.permissionsGroup)[0].channelPermissions)[0].authorizeFlag = "success";
        QCOMPARE(*read.permissionsGroup->at(0).channelPermissions->at(0).authorizeFlag, QString("stop"));
        QCOMPARE(ChannelSonGroupPermissionsModel::fromJson(read.toJson()), read);
    }

    void wrongShapesFail_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("no body") << QJsonValue();
        QTest::newRow("an object") << QJsonValue(QJsonObject{});
        QTest::newRow("role of another kind") << QJsonValue(QJsonArray{QJsonObject{{"role", "r1"}}});
        QTest::newRow("groups not a list") << QJsonValue(QJsonArray{QJsonObject{{"permissionsGroup", 3}}});
    }
    void wrongShapesFail() {
        QFETCH(QJsonValue, body);
        server->setReply("GET", "/channelSonPermissions/getSonPermissions/c1", FakeReply::ok(body));
        ChannelSonPermissionsApi client(*api);
        QVERIFY(awaitFailure(client.getSonPermissions("c1")));
    }

    void bothClientsUseTheirOwnPaths_data() {
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("idParameter");
        QTest::newRow("group") << true << "/channelSonGroupPermissions"
                               << "channelSonGroupId";
        QTest::newRow("channel") << false << "/channelSonPermissions"
                                 << "channelSonId";
    }
    void bothClientsUseTheirOwnPaths() {
        QFETCH(bool, group);
        QFETCH(QString, prefix);
        QFETCH(QString, idParameter);
        const ChannelOverrideApi client = group ? ChannelOverrideApi(ChannelSonGroupPermissionsApi(*api))
                                                : ChannelOverrideApi(ChannelSonPermissionsApi(*api));
        server->setReply("GET", prefix + "/getSonPermissions/t1",
                         FakeReply::ok(QJsonArray{entry("r1", "role"), entry("cu-1", "user")}));
        auto copy = client;
        const auto entries = await(copy.getSonPermissions("t1"));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(*entries[1].user->nickname, QString("甲"));

        const QJsonObject page{{"list", QJsonArray{member("m1")}},
                               {"isNested", true},
                               {"totalCount", 41.0},
                               {"totalPages", 3},
                               {"roleList", QJsonArray{QJsonObject{{"id", "r1"}}}}};
        server->setReply("GET", prefix + "/getRolesUsers", FakeReply::ok(page));
        const auto result = await(copy.getRolesUsers("t1", " a ", PaginationParams{2, 20}));
        QCOMPARE(result.list.first().userId, QString("um1"));
        QVERIFY(result.isNested);
        QCOMPARE(result.totalCount, 41);
        QCOMPARE(result.roleList.size(), 1);
        auto query = server->lastRequest(prefix + "/getRolesUsers")->query;
        QCOMPARE(query.queryItemValue("currentPage"), QString("2"));
        QCOMPARE(query.queryItemValue("pageSize"), QString("20"));
        QCOMPARE(query.queryItemValue(idParameter), QString("t1"));
        QCOMPARE(query.queryItemValue("keyword", QUrl::FullyDecoded), QString(" a "));
        await(copy.getRolesUsers("t1", "", PaginationParams{1, 20}));
        QVERIFY(!server->lastRequest(prefix + "/getRolesUsers")->query.hasQueryItem("keyword"));

        server->setReply("POST", prefix + "/saveSonPermissions/t1", FakeReply::ok());
        await(copy.saveSonPermissions("t1", entries));
        QCOMPARE(server->lastRequest(prefix + "/saveSonPermissions/t1")->json(),
                 QJsonValue(QJsonArray{
                     QJsonObject{{"roleOrUser", "r1"},
                                 {"type", "role"},
                                 {"permissionsIds",
                                  QJsonArray{QJsonObject{{"id", "p1"}, {"authorizeFlag", "stop"}},
                                             QJsonObject{{"id", "p2"}, {"authorizeFlag", QJsonValue::Null}}}}},
                     QJsonObject{{"roleOrUser", "cu-1"},
                                 {"type", "user"},
                                 {"permissionsIds",
                                  QJsonArray{QJsonObject{{"id", "p1"}, {"authorizeFlag", "stop"}},
                                             QJsonObject{{"id", "p2"}, {"authorizeFlag", QJsonValue::Null}}}}}}));
    }

    void pickerPagesReadStrictly_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("members");
        const QJsonObject page{{"list", QJsonArray{member("m1")}},
                               {"isNested", false},
                               {"totalCount", 1},
                               {"totalPages", 1},
                               {"roleList", QJsonArray{}}};
        QJsonObject noCode = page;
        QJsonObject bad = member("m1");
        bad.remove("nicknameCode");
        noCode.insert("list", QJsonArray{bad});
        QJsonObject noRoles = page;
        noRoles.remove("roleList");
        QTest::newRow("a page") << QJsonValue(page) << false << 1;
        QTest::newRow("false is an empty page") << QJsonValue(false) << false << 0;
        QTest::newRow("no body fails") << QJsonValue() << true << 0;
        QTest::newRow("a text fails") << QJsonValue("x") << true << 0;
        QTest::newRow("a member without code fails") << QJsonValue(noCode) << true << 0;
        QTest::newRow("no role list fails") << QJsonValue(noRoles) << true << 0;
    }
    void pickerPagesReadStrictly() {
        QFETCH(QJsonValue, body);
        QFETCH(bool, fails);
        QFETCH(int, members);
        server->setReply("GET", "/channelSonGroupPermissions/getRolesUsers", FakeReply::ok(body));
        ChannelSonGroupPermissionsApi client(*api);
        if (fails) {
            QVERIFY(awaitFailure(client.getRolesUsers("g1", {}, PaginationParams{1, 20})));
            return;
        }
        const auto result = await(client.getRolesUsers("g1", {}, PaginationParams{1, 20}));
        QCOMPARE(result.list.size(), members);
    }

    void anEntryWithoutGroupsSavesNoPermissions() {
        ChannelSonGroupPermissionsModel bare;
        bare.roleOrUser = "r9";
        bare.type = "role";
        QCOMPARE(bare.saveJson(),
                 (QJsonObject{{"roleOrUser", "r9"}, {"type", "role"}, {"permissionsIds", QJsonArray{}}}));
    }
};

KIVO_TEST(TestChannelOverrideApi)
#include "test_channel_override_api.moc"
