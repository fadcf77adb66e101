#include "channel_permission_catalogue.h"
#include "channel_role_store.h"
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
using kivo::dev::StoredRole;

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

QString serverIdOf(const RecordedRequest &request) { return request.path.section('/', 3); }

} // namespace

// The role editor's view of the demo servers: roles with their colours and permissions, and the
// permission catalogue. A save replaces a server's roles; roles sent with an id the server does not
// know (the editor's "new_role_" ids) are given ids of the server. The roles live in the shared role
// store, so the member lists, the pickers and the permission checks see every change.
KIVO_DEV_ROUTES(channel_role) {
    auto store = kivo::dev::channelRoleStore(context);

    context.server.setHandler("GET", "/channelPermissionsGroup/getPermissionsByGroup",
                              context.signedIn([](const RecordedRequest &, const QString &) {
                                  QJsonArray groups;
                                  for (const auto &group : catalogue())
                                      groups.append(catalogueJson(group));
                                  return FakeReply::ok(groups);
                              }));

    context.server.setHandler("GET", "/channelRole/getChannelRoles/*",
                              context.signedIn([store](const RecordedRequest &request, const QString &) {
                                  QJsonArray roles;
                                  for (const StoredRole &stored : store->rolesOf(serverIdOf(request)))
                                      roles.append(kivo::dev::channelRoleJson(stored));
                                  return FakeReply::ok(roles);
                              }));

    context.server.setHandler("GET", "/channelRole/getRolePermissions/*",
                              context.signedIn([store](const RecordedRequest &request, const QString &) {
                                  QJsonArray roles;
                                  for (const StoredRole &stored : store->rolesOf(serverIdOf(request)))
                                      roles.append(detailJson(stored));
                                  return FakeReply::ok(roles);
                              }));

    context.server.setHandler(
        "POST", "/channelRole/saveRolePermissions/*",
        context.signedIn([&context, store](const RecordedRequest &request, const QString &userId) {
            const QString serverId = serverIdOf(request);
            if (auto refused = kivo::dev::refuseWithout(context, serverId, userId, "edit_role"))
                return *refused;
            const QJsonValue body = request.json();
            if (!body.isArray())
                return FakeReply::fail(500, QStringLiteral("参数错误"));
            QList<StoredRole> &roles = store->rolesOf(serverId);
            const QList<StoredRole> before = roles;
            QList<StoredRole> saved;
            for (const auto &value : body.toArray()) {
                const QJsonObject sent = value.toObject();
                QString id = sent.value("id").toString();
                QString mark = QStringLiteral("custom");
                bool known = false;
                for (const auto &old : before)
                    if (old.id() == id) {
                        mark = old.role.value("roleMark").toString();
                        known = true;
                    }
                if (!known)
                    id = store->newRoleId();
                QSet<QString> granted;
                for (const auto &permission : sent.value("permissionsIds").toArray())
                    granted.insert(permission.toString());
                saved.append({{{"id", id},
                               {"roleName", sent.value("roleName").toString()},
                               {"roleColor", sent.value("roleColor").toString()},
                               {"roleColorType", sent.value("roleColorType").toString(QStringLiteral("single"))},
                               {"roleMark", mark}},
                              granted});
            }
            // The everyone role cannot be deleted.
            for (const auto &old : before)
                if (old.isEveryone() &&
                    std::none_of(saved.begin(), saved.end(), [](const StoredRole &role) { return role.isEveryone(); }))
                    saved.append(old);
            roles = saved;
            return FakeReply::ok();
        }));
}
