#include "models/channel/channel_permissions_group_simple.h"

#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

ChannelPermissionSimpleItemModel ChannelPermissionSimpleItemModel::fromJson(const QJsonObject &json) {
    return {json::nullableString(json, QStringLiteral("id")),
            json::nullableString(json, QStringLiteral("permissionsGroupId")),
            json::nullableString(json, QStringLiteral("permissionsTitle")),
            json::nullableString(json, QStringLiteral("permissionsSubtitle")),
            json::nullableString(json, QStringLiteral("permissionsKey"))};
}

QJsonObject ChannelPermissionSimpleItemModel::toJson() const {
    return {{QStringLiteral("id"), json::orNull(id)},
            {QStringLiteral("permissionsGroupId"), json::orNull(permissionsGroupId)},
            {QStringLiteral("permissionsTitle"), json::orNull(permissionsTitle)},
            {QStringLiteral("permissionsSubtitle"), json::orNull(permissionsSubtitle)},
            {QStringLiteral("permissionsKey"), json::orNull(permissionsKey)}};
}

ChannelPermissionsGroupSimpleModel ChannelPermissionsGroupSimpleModel::fromJson(const QJsonObject &json) {
    ChannelPermissionsGroupSimpleModel group;
    group.id = json::nullableString(json, QStringLiteral("id"));
    group.groupName = json::nullableString(json, QStringLiteral("groupName"));
    const QJsonValue permissions = json.value(QStringLiteral("channelPermissions"));
    if (permissions.isUndefined() || permissions.isNull())
        return group;
    group.channelPermissions =
        json::recordList<ChannelPermissionSimpleItemModel>(permissions, QStringLiteral("channelPermissions"));
    return group;
}

QJsonObject ChannelPermissionsGroupSimpleModel::toJson() const {
    return {{QStringLiteral("id"), json::orNull(id)},
            {QStringLiteral("groupName"), json::orNull(groupName)},
            {QStringLiteral("channelPermissions"),
             channelPermissions ? QJsonValue(json::recordArray(*channelPermissions)) : QJsonValue()}};
}

} // namespace kivo
