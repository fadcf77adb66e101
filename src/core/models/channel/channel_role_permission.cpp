#include "models/channel/channel_role_permission.h"

#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo::role_settings {

RolePermission RolePermission::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("roleId")),
            json::requireString(json, QStringLiteral("permissionsId"))};
}

QJsonObject RolePermission::toJson() const {
    return {{QStringLiteral("roleId"), roleId}, {QStringLiteral("permissionsId"), permissionsId}};
}

ChannelPermission ChannelPermission::fromJson(const QJsonObject &json) {
    ChannelPermission permission;
    permission.id = json::requireString(json, QStringLiteral("id"));
    permission.permissionsGroupId = json::requireString(json, QStringLiteral("permissionsGroupId"));
    permission.permissionsTitle = json::requireString(json, QStringLiteral("permissionsTitle"));
    permission.permissionsSubtitle = json::requireString(json, QStringLiteral("permissionsSubtitle"));
    permission.permissionsKey = json::requireString(json, QStringLiteral("permissionsKey"));
    permission.isAuthorize = json::requireBool(json, QStringLiteral("isAuthorize"));
    return permission;
}

QJsonObject ChannelPermission::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("permissionsGroupId"), permissionsGroupId},
            {QStringLiteral("permissionsTitle"), permissionsTitle},
            {QStringLiteral("permissionsSubtitle"), permissionsSubtitle},
            {QStringLiteral("permissionsKey"), permissionsKey},
            {QStringLiteral("isAuthorize"), isAuthorize}};
}

PermissionsGroup PermissionsGroup::fromJson(const QJsonObject &json) {
    PermissionsGroup group;
    group.id = json::requireString(json, QStringLiteral("id"));
    group.groupName = json::requireString(json, QStringLiteral("groupName"));
    group.channelPermissions = json::recordList<ChannelPermission>(json.value(QStringLiteral("channelPermissions")),
                                                                   QStringLiteral("channelPermissions"));
    return group;
}

QJsonObject PermissionsGroup::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("groupName"), groupName},
            {QStringLiteral("channelPermissions"), json::recordArray(channelPermissions)}};
}

RolePermissionDetail RolePermissionDetail::fromJson(const QJsonObject &json) {
    RolePermissionDetail role;
    role.id = json::requireString(json, QStringLiteral("id"));
    role.roleName = json::requireString(json, QStringLiteral("roleName"));
    role.roleColor = json::requireString(json, QStringLiteral("roleColor"));
    role.roleColorType = json::optString(json, QStringLiteral("roleColorType"), QStringLiteral("single"));
    role.roleMark = json::requireString(json, QStringLiteral("roleMark"));
    role.rolePermissions = json::recordList<RolePermission>(json.value(QStringLiteral("rolePermissions")),
                                                            QStringLiteral("rolePermissions"));
    role.permissionsGroup = json::recordList<PermissionsGroup>(json.value(QStringLiteral("permissionsGroup")),
                                                               QStringLiteral("permissionsGroup"));
    return role;
}

QJsonObject RolePermissionDetail::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("roleName"), roleName},
            {QStringLiteral("roleColor"), roleColor},
            {QStringLiteral("roleColorType"), roleColorType},
            {QStringLiteral("roleMark"), roleMark},
            {QStringLiteral("rolePermissions"), json::recordArray(rolePermissions)},
            {QStringLiteral("permissionsGroup"), json::recordArray(permissionsGroup)}};
}

QStringList RolePermissionDetail::grantedPermissionIds() const {
    QStringList ids;
    for (const PermissionsGroup &group : permissionsGroup)
        for (const ChannelPermission &permission : group.channelPermissions)
            if (permission.isAuthorize)
                ids.append(permission.id);
    return ids;
}

RolePermissionSaveRequest RolePermissionSaveRequest::of(const RolePermissionDetail &role) {
    return {role.id, role.roleColor, role.roleColorType, role.roleName, role.grantedPermissionIds()};
}

QJsonObject RolePermissionSaveRequest::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("roleColor"), roleColor},
            {QStringLiteral("roleColorType"), roleColorType},
            {QStringLiteral("roleName"), roleName},
            {QStringLiteral("permissionsIds"), QJsonArray::fromStringList(permissionsIds)}};
}

} // namespace kivo::role_settings
