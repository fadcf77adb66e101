#include "channel_permission_catalogue.h"
#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

using kivo::dev::catalogue;
using kivo::dev::catalogueJson;

// A stored role: its record without permissions, and the ids of the permissions it holds.
struct StoredRole {
    QJsonObject role; // id, roleName, roleColor, roleColorType, roleMark
    QSet<QString> granted;
};

StoredRole storedRole(const QString &id, const QString &name, const QString &color, const QString &type,
                      const QString &mark, const QStringList &granted) {
    return {{{"id", id}, {"roleName", name}, {"roleColor", color}, {"roleColorType", type}, {"roleMark", mark}},
            QSet<QString>(granted.begin(), granted.end())};
}

QJsonObject detailJson(const StoredRole &stored) {
    QJsonObject detail = stored.role;
    const QString roleId = stored.role.value("id").toString();
    QJsonArray grants;
    QJsonArray groups;
    for (const auto &group : catalogue()) {
        QJsonArray permissions;
        for (const auto &p : group.permissions) {
            const bool held = stored.granted.contains(p.id);
            if (held)
                grants.append(QJsonObject{{"roleId", roleId}, {"permissionsId", p.id}});
            permissions.append(QJsonObject{{"id", p.id},
                                           {"permissionsGroupId", group.id},
                                           {"permissionsTitle", p.title},
                                           {"permissionsSubtitle", p.subtitle},
                                           {"permissionsKey", p.key},
                                           {"isAuthorize", held}});
        }
        groups.append(QJsonObject{{"id", group.id}, {"groupName", group.name}, {"channelPermissions", permissions}});
    }
    detail.insert("rolePermissions", grants);
    detail.insert("permissionsGroup", groups);
    return detail;
}

using RoleStore = QMap<QString, QList<StoredRole>>; // server id -> roles in display order

RoleStore demoRoles() {
    const QString everyone = QStringLiteral("all");
    const QString custom = QStringLiteral("custom");
    const QString hash = QStringLiteral("#");
    const QStringList allPowers{"61001", "61002", "61003", "61004", "61005", "61006", "61007"};
    RoleStore store;
    store.insert("20001",
                 {storedRole("70001", QStringLiteral("管理员"), hash + "FE8C00FF," + hash + "F83600FF", "gradient",
                             custom, allPowers),
                  storedRole("70002", QStringLiteral("版主"), hash + "3498DBFF", "single", custom,
                             {"61001", "61004", "61005", "61007"}),
                  storedRole("70003", QStringLiteral("活跃玩家"), hash + "667EEAFF," + hash + "764BA2FF", "gradient",
                             custom, {"61004", "61007"}),
                  storedRole("70004", QStringLiteral("新人"), hash + "2ECC71FF", "single", custom, {"61007"}),
                  storedRole("70005", QStringLiteral("全体成员"), "#DEFAULT", "single", everyone, {"61004", "61007"})});
    for (const QString server : {"20002", "20003"})
        store.insert(server, {storedRole(server + "01", QStringLiteral("全体成员"), "#DEFAULT", "single", everyone,
                                         {"61004", "61007"})});
    return store;
}

QString serverIdOf(const RecordedRequest &request) { return request.path.section('/', 3); }

} // namespace

// The role editor's view of the demo servers: roles with their colours and permissions, and the
// permission catalogue. A save replaces a server's roles; roles sent with an id the server does not
// know (the editor's "new_role_" ids) are given ids of the server. The plain role list of the member
// column is served with the members.
KIVO_DEV_ROUTES(channel_role) {
    auto store = std::make_shared<RoleStore>(demoRoles());
    auto nextId = std::make_shared<int>(71001);

    context.server.setHandler("GET", "/channelPermissionsGroup/getPermissionsByGroup",
                              context.signedIn([](const RecordedRequest &, const QString &) {
                                  QJsonArray groups;
                                  for (const auto &group : catalogue())
                                      groups.append(catalogueJson(group));
                                  return FakeReply::ok(groups);
                              }));

    context.server.setHandler("GET", "/channelRole/getRolePermissions/*",
                              context.signedIn([store](const RecordedRequest &request, const QString &) {
                                  const QString serverId = serverIdOf(request);
                                  if (!store->contains(serverId))
                                      return FakeReply::fail(500, QStringLiteral("服务器不存在"));
                                  QJsonArray roles;
                                  for (const auto &stored : store->value(serverId))
                                      roles.append(detailJson(stored));
                                  return FakeReply::ok(roles);
                              }));

    context.server.setHandler(
        "POST", "/channelRole/saveRolePermissions/*",
        context.signedIn([store, nextId](const RecordedRequest &request, const QString &) {
            const QString serverId = serverIdOf(request);
            if (!store->contains(serverId))
                return FakeReply::fail(500, QStringLiteral("服务器不存在"));
            const QJsonValue body = request.json();
            if (!body.isArray())
                return FakeReply::fail(500, QStringLiteral("参数错误"));
            const QList<StoredRole> before = store->value(serverId);
            QList<StoredRole> saved;
            for (const auto &value : body.toArray()) {
                const QJsonObject sent = value.toObject();
                QString id = sent.value("id").toString();
                QString mark = QStringLiteral("custom");
                bool known = false;
                for (const auto &old : before)
                    if (old.role.value("id").toString() == id) {
                        mark = old.role.value("roleMark").toString();
                        known = true;
                    }
                if (!known)
                    id = QString::number((*nextId)++);
                QStringList granted;
                for (const auto &permission : sent.value("permissionsIds").toArray())
                    granted.append(permission.toString());
                saved.append(storedRole(id, sent.value("roleName").toString(), sent.value("roleColor").toString(),
                                        sent.value("roleColorType").toString(QStringLiteral("single")), mark, granted));
            }
            // The everyone role cannot be deleted.
            for (const auto &old : before)
                if (old.role.value("roleMark").toString() == QStringLiteral("all") &&
                    std::none_of(saved.begin(), saved.end(), [&](const StoredRole &role) {
                        return role.role.value("roleMark").toString() == QStringLiteral("all");
                    }))
                    saved.append(old);
            store->insert(serverId, saved);
            return FakeReply::ok();
        }));
}
