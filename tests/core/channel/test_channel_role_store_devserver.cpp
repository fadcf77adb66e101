#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/api_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

QStringList roleNames(const QJsonArray &roles) {
    QStringList names;
    for (const auto &role : roles)
        names.append(role.toObject().value("roleName").toString());
    return names;
}

// The names of the roles a member record holds.
QStringList heldNames(const QJsonArray &members, const QString &userId) {
    for (const auto &value : members) {
        const QJsonObject member = value.toObject();
        if (member.value("userId").toString() != userId)
            continue;
        QStringList names;
        for (const auto &held : member.value("channelUserRoles").toArray())
            names.append(held.toObject().value("channelRole").toObject().value("roleName").toString());
        return names;
    }
    return {};
}

} // namespace

// The development server keeps one set of roles per server: what the roles page saves is what the
// member lists, the pickers and the permission checks see.
class TestChannelRoleStoreDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;
    std::unique_ptr<DevServerAccount> demo;

    QJsonArray members(const QString &path, const QString &server, const QString &role = {}) {
        QueryParams query{{"channelId", server}, {"currentPage", 1}, {"pageSize", 100}};
        if (!role.isEmpty())
            query.append({"channelRoleId", role});
        return await(demo->api.get(path, query)).toObject().value("list").toArray();
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
        demo = std::make_unique<DevServerAccount>(origin + "/api");
    }
    void cleanupTestCase() {
        demo.reset();
        devServer.stop();
    }

    void aRoleEditedOnTheRolesPageShowsEverywhere() {
        RecordingToasts toasts;
        const QJsonArray before = await(demo->api.get("/channelRole/getRolePermissions/20001")).toArray();
        QVERIFY(before.size() >= 3);
        // Rename the administrators, drop the sponsors and add a role in front of everyone's.
        QJsonArray body;
        for (const auto &value : before) {
            const QJsonObject role = value.toObject();
            if (role.value("roleName").toString() == QStringLiteral("赞助者"))
                continue;
            if (role.value("roleMark").toString() == QStringLiteral("all"))
                body.append(QJsonObject{{"id", "new_role_0a1b2c3d"},
                                        {"roleColor", "#E74C3CFF"},
                                        {"roleColorType", "single"},
                                        {"roleName", QStringLiteral("主持人")},
                                        {"permissionsIds", QJsonArray{}}});
            const bool admin = role.value("roleName").toString() == QStringLiteral("管理员");
            body.append(QJsonObject{{"id", role.value("id")},
                                    {"roleColor", role.value("roleColor")},
                                    {"roleColorType", role.value("roleColorType")},
                                    {"roleName", admin ? QStringLiteral("管理组") : role.value("roleName").toString()},
                                    {"permissionsIds", QJsonArray{}}});
        }
        await(demo->api.post("/channelRole/saveRolePermissions/20001", body));

        // The plain role list (member column, role filter, change-role dialog).
        const QJsonArray roles = await(demo->api.get("/channelRole/getChannelRoles/20001")).toArray();
        const QStringList names = roleNames(roles);
        QVERIFY(names.contains(QStringLiteral("主持人")));
        QVERIFY(names.contains(QStringLiteral("管理组")));
        QVERIFY(!names.contains(QStringLiteral("管理员")));
        QVERIFY(!names.contains(QStringLiteral("赞助者")));
        QString hostId;
        for (const auto &role : roles)
            if (role.toObject().value("roleName").toString() == QStringLiteral("主持人"))
                hostId = role.toObject().value("id").toString();
        QVERIFY(!hostId.isEmpty() && !hostId.startsWith("new_role_"));

        // Giving the new role to a member shows it in both member lists and in the role filter.
        await(
            demo->api.post("/channelUserRole/updateUserRoles",
                           QJsonObject{{"channelId", "20001"}, {"userId", "19001"}, {"roleIds", QJsonArray{hostId}}}));
        const QJsonArray filtered = members("/channelUser/getChannelUserBySetting", "20001", hostId);
        QCOMPARE(filtered.size(), 1);
        QCOMPARE(heldNames(filtered, "19001"), QStringList{QStringLiteral("主持人")});
        QCOMPARE(heldNames(members("/channelUser/getChannelUser", "20001"), "19001"),
                 QStringList{QStringLiteral("主持人")});
        // The owner's roles follow the rename and the deletion.
        const QStringList owner = heldNames(members("/channelUser/getChannelUserBySetting", "20001"), "10001");
        QVERIFY(owner.contains(QStringLiteral("管理组")));
        QVERIFY(!owner.contains(QStringLiteral("赞助者")));
        QCOMPARE(heldNames(members("/channelUser/getChannelUser", "20001"), "10001"), owner);

        // The override picker offers the same roles, and an override of a role shows its new name.
        const QJsonObject picker =
            await(demo->api.get("/channelSonGroupPermissions/getRolesUsers",
                                QueryParams{{"currentPage", 1}, {"pageSize", 20}, {"channelSonGroupId", "40002"}}))
                .toObject();
        QCOMPARE(roleNames(picker.value("roleList").toArray()), names);
        QStringList overridden;
        for (const auto &entry : await(demo->api.get("/channelSonGroupPermissions/getSonPermissions/40002")).toArray())
            overridden.append(entry.toObject().value("role").toObject().value("roleName").toString());
        QVERIFY(overridden.contains(QStringLiteral("管理组")));
        QVERIFY(toasts.toasts.isEmpty());
    }

    // The demo member owns 20001, moderates 20002 ("管理员": settings and revoking links) and is a
    // plain member of 20003.
    void changesNeedTheCallersPermission_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("kick as owner") << "/channelUser/kickChannelUser"
                                       << QJsonObject{{"channelId", "20001"}, {"channelUserId", "ms-20001-19002"}}
                                       << true;
        QTest::newRow("kick as moderator")
            << "/channelUser/kickChannelUser"
            << QJsonObject{{"channelId", "20002"}, {"channelUserId", "ms-20002-19002"}} << false;
        QTest::newRow("roles as moderator")
            << "/channelUserRole/updateUserRoles"
            << QJsonObject{{"channelId", "20002"}, {"userId", "19002"}, {"roleIds", QJsonArray{}}} << false;
        QTest::newRow("role editor as moderator") << "/channelRole/saveRolePermissions/20002" << QJsonObject() << false;
        QTest::newRow("group overrides as moderator")
            << "/channelSonGroupPermissions/saveSonPermissions/40011" << QJsonObject() << false;
        QTest::newRow("revoke as moderator")
            << "/channelInvite/disableInviteCode" << QJsonObject{{"channelId", "20002"}, {"inviteId", "inv-20002-1"}}
            << true;
        QTest::newRow("revoke as member") << "/channelInvite/disableInviteCode"
                                          << QJsonObject{{"channelId", "20003"}, {"inviteId", "inv-20003-1"}} << false;
        QTest::newRow("public switch as moderator")
            << "/channel/updateIsPublic" << QJsonObject{{"channelId", "20002"}, {"isPublic", true}} << true;
        QTest::newRow("public switch as member")
            << "/channel/updateIsPublic" << QJsonObject{{"channelId", "20003"}, {"isPublic", true}} << false;
        QTest::newRow("rename a group as member")
            << "/channelSonGroup/saveGroupAssistance"
            << QJsonObject{{"channelSonGroupId", "40021"}, {"name", QStringLiteral("改名")}} << false;
        QTest::newRow("delete a channel as moderator")
            << "/channelSon/deleteChannelSon" << QJsonObject{{"channelId", "20002"}, {"channelSonId", "30011"}}
            << false;
    }
    void changesNeedTheCallersPermission() {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(bool, allowed);
        RecordingToasts toasts;
        // The role and override savers take a list; an empty one changes nothing when refused.
        const QJsonValue sent = body.isEmpty() ? QJsonValue(QJsonArray{}) : QJsonValue(body);
        const auto failure = awaitFailure(demo->api.post(path, sent));
        QCOMPARE(!failure.has_value(), allowed);
        if (!allowed)
            QCOMPARE(toasts.texts(ToastType::error), QStringList{QStringLiteral("没有权限执行此操作")});
    }
};

KIVO_TEST(TestChannelRoleStoreDevServer)
#include "test_channel_role_store_devserver.moc"
