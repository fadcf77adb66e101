#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/channel/channel_permissions_group_api.h"
#include "api/channel/channel_role_api.h"
#include "models/channel/channel_permissions_group_simple.h"
#include "models/channel/channel_role_permission.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::role_settings;
using namespace kivo::test;

namespace {

const QString kRed = QStringLiteral("#") + QStringLiteral("E74C3CFF");

QJsonObject permission(const QString &id, bool granted) {
    return {{"id", id},
            {"permissionsGroupId", "g1"},
            {"permissionsTitle", "发言"},
            {"permissionsSubtitle", "在频道内发言"},
            {"permissionsKey", "add_message"},
            {"isAuthorize", granted}};
}

QJsonObject role(const QString &id) {
    return {
        {"id", id},
        {"roleName", "成员"},
        {"roleColor", kRed},
        {"roleColorType", "single"},
        {"roleMark", "all"},
        {"rolePermissions", QJsonArray{QJsonObject{{"roleId", id}, {"permissionsId", "p1"}}}},
        {"permissionsGroup",
         QJsonArray{QJsonObject{{"id", "g1"},
                                {"groupName", "文字"},
                                {"channelPermissions", QJsonArray{permission("p1", true), permission("p2", false)}}}}}};
}

// The role with one value replaced (undefined removes the key).
QJsonObject roleWith(const QString &key, const QJsonValue &value) {
    QJsonObject json = role("r1");
    if (value.isUndefined())
        json.remove(key);
    else
        json.insert(key, value);
    return json;
}

QJsonObject roleWithPermission(const QString &key, const QJsonValue &value) {
    QJsonObject granted = permission("p1", true);
    if (value.isUndefined())
        granted.remove(key);
    else
        granted.insert(key, value);
    const QJsonObject group{{"id", "g1"}, {"groupName", "文字"}, {"channelPermissions", QJsonArray{granted}}};
    return roleWith("permissionsGroup", QJsonArray{group});
}

PermissionsGroup group(const QString &id, QList<std::pair<QString, bool>> permissions) {
    PermissionsGroup result{id, id, {}};
    for (const auto &[permissionId, granted] : permissions)
        result.channelPermissions.append({permissionId, id, "t", "s", "k", granted});
    return result;
}

} // namespace

class TestRolePermissionRecords : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void roleReaderChecksTypes_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("colorType");
        QTest::newRow("complete") << role("r1") << false << "single";
        QTest::newRow("gradient") << roleWith("roleColorType", "gradient") << false << "gradient";
        QTest::newRow("colour type missing") << roleWith("roleColorType", QJsonValue::Undefined) << false << "single";
        QTest::newRow("colour type null") << roleWith("roleColorType", QJsonValue::Null) << false << "single";
        QTest::newRow("colour type a number") << roleWith("roleColorType", 1) << true << "";
        QTest::newRow("mark missing") << roleWith("roleMark", QJsonValue::Undefined) << true << "";
        QTest::newRow("colour null") << roleWith("roleColor", QJsonValue::Null) << true << "";
        QTest::newRow("id a number") << roleWith("id", 7) << true << "";
        QTest::newRow("grants missing") << roleWith("rolePermissions", QJsonValue::Undefined) << true << "";
        QTest::newRow("grant without role id")
            << roleWith("rolePermissions", QJsonArray{QJsonObject{{"permissionsId", "p1"}}}) << true << "";
        QTest::newRow("groups an object") << roleWith("permissionsGroup", QJsonObject{}) << true << "";
        QTest::newRow("group item not an object") << roleWith("permissionsGroup", QJsonArray{1}) << true << "";
        QTest::newRow("permission flag as text") << roleWithPermission("isAuthorize", "true") << true << "";
        QTest::newRow("permission without key")
            << roleWithPermission("permissionsKey", QJsonValue::Undefined) << true << "";
    }
    void roleReaderChecksTypes() {
        QFETCH(QJsonObject, json);
        QFETCH(bool, fails);
        QFETCH(QString, colorType);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonError, RolePermissionDetail::fromJson(json));
            return;
        }
        const RolePermissionDetail read = RolePermissionDetail::fromJson(json);
        QCOMPARE(read.roleColorType, colorType);
        QVERIFY(read.isEveryone());
        QCOMPARE(read.rolePermissions, (QList<RolePermission>{{"r1", "p1"}}));
        QCOMPARE(read.permissionsGroup.size(), 1);
        QCOMPARE(read.permissionsGroup[0].channelPermissions.size(), 2);
        QCOMPARE(read.grantedPermissionIds(), QStringList{"p1"});
        QCOMPARE(RolePermissionDetail::fromJson(read.toJson()), read);
    }

    void catalogueKeepsAbsentAndEmptyApart_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("permissions"); // -1: none
        QTest::newRow("missing") << QJsonObject{{"id", "g1"}} << -1;
        QTest::newRow("null") << QJsonObject{{"id", "g1"}, {"channelPermissions", QJsonValue::Null}} << -1;
        QTest::newRow("empty") << QJsonObject{{"id", "g1"}, {"channelPermissions", QJsonArray{}}} << 0;
        QTest::newRow("one sparse item") << QJsonObject{{"id", "g1"},
                                                        {"channelPermissions", QJsonArray{QJsonObject{{"id", "p1"}}}}}
                                         << 1;
    }
    void catalogueKeepsAbsentAndEmptyApart() {
        QFETCH(QJsonObject, json);
        QFETCH(int, permissions);
        const auto read = ChannelPermissionsGroupSimpleModel::fromJson(json);
        QCOMPARE(read.channelPermissions.has_value(), permissions >= 0);
        if (permissions >= 0)
            QCOMPARE(read.channelPermissions->size(), permissions);
        if (permissions == 1) {
            QCOMPARE(read.channelPermissions->at(0).id, QString("p1"));
            QVERIFY(!read.channelPermissions->at(0).permissionsKey);
        }
        QCOMPARE(ChannelPermissionsGroupSimpleModel::fromJson(read.toJson()), read);
    }

    void catalogueRejectsWrongKinds() {
        QVERIFY_THROWS_EXCEPTION(JsonError, ChannelPermissionsGroupSimpleModel::fromJson({{"id", 3}}));
        QVERIFY_THROWS_EXCEPTION(JsonError,
                                 ChannelPermissionsGroupSimpleModel::fromJson({{"channelPermissions", "none"}}));
    }

    void readsRolesAndCatalogueLists() {
        server->setReply("GET", "/channelRole/getRolePermissions/s1",
                         FakeReply::ok(QJsonArray{role("r1"), role("r2")}));
        ChannelRoleApi roles(*api);
        const auto list = await(roles.getRolePermissions("s1"));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].id, QString("r2"));

        server->setReply("GET", "/channelRole/getRolePermissions/s2", FakeReply::ok(QJsonArray{}));
        QVERIFY(await(roles.getRolePermissions("s2")).isEmpty());
        server->setReply("GET", "/channelRole/getRolePermissions/s3", FakeReply::ok());
        QVERIFY(awaitFailure<JsonError>(roles.getRolePermissions("s3")));
        server->setReply("GET", "/channelRole/getRolePermissions/s4",
                         FakeReply::ok(QJsonArray{roleWith("roleName", QJsonValue::Null)}));
        QVERIFY(awaitFailure<JsonError>(roles.getRolePermissions("s4")));
        QVERIFY(toasts->toasts.isEmpty());

        ChannelPermissionsGroupApi catalogue(*api);
        server->setReply("GET", "/channelPermissionsGroup/getPermissionsByGroup",
                         FakeReply::ok(QJsonArray{QJsonObject{{"id", "g1"}}, QJsonObject{{"id", "g2"}}}));
        const auto groups = await(catalogue.getPermissionsByGroup());
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[1].id, QString("g2"));
        server->setReply("GET", "/channelPermissionsGroup/getPermissionsByGroup", FakeReply::ok(QJsonObject{}));
        QVERIFY(awaitFailure<JsonError>(catalogue.getPermissionsByGroup()));
    }

    void saveSendsEveryRoleWithItsGrantedIds() {
        RolePermissionDetail everyone{"r1", "成员", kRed, "single", "all", {{"r1", "p1"}}, {}};
        everyone.permissionsGroup = {group("g1", {{"p1", true}, {"p2", false}}), group("g2", {{"p3", true}})};
        RolePermissionDetail added{"new_role_0a1b2c3d", "新角色", "#DEFAULT", "single", "custom", {}, {}};
        added.permissionsGroup = {group("g1", {{"p1", false}, {"p2", false}})};

        server->setReply("POST", "/channelRole/saveRolePermissions/s1", FakeReply::ok());
        ChannelRoleApi roles(*api);
        const QList<RolePermissionSaveRequest> body{RolePermissionSaveRequest::of(added),
                                                    RolePermissionSaveRequest::of(everyone)};
        await(roles.saveRolePermissions("s1", body));

        const RecordedRequest sent = server->requests().last();
        QCOMPARE(sent.path, QString("/channelRole/saveRolePermissions/s1"));
        const QJsonArray array = sent.json().toArray();
        QCOMPARE(array.size(), 2);
        const QStringList keys{"id", "permissionsIds", "roleColor", "roleColorType", "roleName"};
        QCOMPARE(array[0].toObject().keys(), keys);
        QCOMPARE(array[1].toObject().keys(), keys);
        QCOMPARE(array[0].toObject().value("id").toString(), QString("new_role_0a1b2c3d"));
        QVERIFY(array[0].toObject().value("permissionsIds").isArray());
        QVERIFY(array[0].toObject().value("permissionsIds").toArray().isEmpty());
        QCOMPARE(array[1].toObject(), (QJsonObject{{"id", "r1"},
                                                   {"roleColor", kRed},
                                                   {"roleColorType", "single"},
                                                   {"roleName", "成员"},
                                                   {"permissionsIds", QJsonArray{"p1", "p3"}}}));
    }

    void saveFailureReachesTheCaller() {
        server->setReply("POST", "/channelRole/saveRolePermissions/s1", FakeReply::fail(500, "保存失败"));
        ChannelRoleApi roles(*api);
        QVERIFY(awaitFailure<ApiException>(roles.saveRolePermissions("s1", {})));
        QCOMPARE(server->requests().last().json().toArray(), QJsonArray{});
    }
};

KIVO_TEST(TestRolePermissionRecords)
#include "test_role_permission_records.moc"
