#include "models/channel/channel_son_group_permissions.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

namespace {

// Nothing for a missing or null key; a present value of another kind fails the read.
std::optional<QJsonObject> nullableObject(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        throw JsonError(QStringLiteral("字段 %1 应为对象").arg(key));
    return value.toObject();
}

template <typename T> std::optional<QList<T>> nullableList(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return json::recordList<T>(value, key);
}

template <typename T> QJsonValue listOrNull(const std::optional<QList<T>> &items) {
    return items ? QJsonValue(json::recordArray(*items)) : QJsonValue(QJsonValue::Null);
}

} // namespace

ChannelUserModel ChannelUserModel::fromJson(const QJsonObject &json) {
    return {json::nullableString(json, QStringLiteral("channelUserId")),
            json::nullableString(json, QStringLiteral("userId")),
            json::nullableString(json, QStringLiteral("nickname")),
            json::nullableString(json, QStringLiteral("nicknameCode")),
            json::nullableString(json, QStringLiteral("headPortrait"))};
}

QJsonObject ChannelUserModel::toJson() const {
    return {{QStringLiteral("channelUserId"), json::orNull(channelUserId)},
            {QStringLiteral("userId"), json::orNull(userId)},
            {QStringLiteral("nickname"), json::orNull(nickname)},
            {QStringLiteral("nicknameCode"), json::orNull(nicknameCode)},
            {QStringLiteral("headPortrait"), json::orNull(headPortrait)}};
}

ChannelPermissionItemModel ChannelPermissionItemModel::fromJson(const QJsonObject &json) {
    return {json::nullableString(json, QStringLiteral("id")),
            json::nullableString(json, QStringLiteral("permissionsGroupId")),
            json::nullableString(json, QStringLiteral("permissionsTitle")),
            json::nullableString(json, QStringLiteral("permissionsSubtitle")),
            json::nullableString(json, QStringLiteral("permissionsKey")),
            json::nullableString(json, QStringLiteral("authorizeFlag"))};
}

ChannelPermissionItemModel ChannelPermissionItemModel::inheriting(const ChannelPermissionSimpleItemModel &item) {
    return {item.id, item.permissionsGroupId, item.permissionsTitle, item.permissionsSubtitle, item.permissionsKey,
            kExtends};
}

QJsonObject ChannelPermissionItemModel::toJson() const {
    return {{QStringLiteral("id"), json::orNull(id)},
            {QStringLiteral("permissionsGroupId"), json::orNull(permissionsGroupId)},
            {QStringLiteral("permissionsTitle"), json::orNull(permissionsTitle)},
            {QStringLiteral("permissionsSubtitle"), json::orNull(permissionsSubtitle)},
            {QStringLiteral("permissionsKey"), json::orNull(permissionsKey)},
            {QStringLiteral("authorizeFlag"), json::orNull(authorizeFlag)}};
}

ChannelPermissionsGroupModel ChannelPermissionsGroupModel::fromJson(const QJsonObject &json) {
    return {json::nullableString(json, QStringLiteral("id")), json::nullableString(json, QStringLiteral("groupName")),
            nullableList<ChannelPermissionItemModel>(json, QStringLiteral("channelPermissions"))};
}

ChannelPermissionsGroupModel ChannelPermissionsGroupModel::inheriting(const ChannelPermissionsGroupSimpleModel &group) {
    QList<ChannelPermissionItemModel> items;
    for (const ChannelPermissionSimpleItemModel &item :
         group.channelPermissions.value_or(QList<ChannelPermissionSimpleItemModel>{}))
        items.append(ChannelPermissionItemModel::inheriting(item));
    return {group.id, group.groupName, items};
}

QJsonObject ChannelPermissionsGroupModel::toJson() const {
    return {{QStringLiteral("id"), json::orNull(id)},
            {QStringLiteral("groupName"), json::orNull(groupName)},
            {QStringLiteral("channelPermissions"), listOrNull(channelPermissions)}};
}

ChannelSonGroupPermissionsModel ChannelSonGroupPermissionsModel::fromJson(const QJsonObject &json) {
    ChannelSonGroupPermissionsModel entry;
    entry.id = json::nullableString(json, QStringLiteral("id"));
    entry.roleOrUser = json::nullableString(json, QStringLiteral("roleOrUser"));
    entry.type = json::nullableString(json, QStringLiteral("type"));
    if (const auto role = nullableObject(json, QStringLiteral("role")))
        entry.role = ChannelRole::fromJson(*role);
    if (const auto user = nullableObject(json, QStringLiteral("user")))
        entry.user = ChannelUserModel::fromJson(*user);
    entry.permissionsGroup = nullableList<ChannelPermissionsGroupModel>(json, QStringLiteral("permissionsGroup"));
    return entry;
}

QJsonObject ChannelSonGroupPermissionsModel::toJson() const {
    return {{QStringLiteral("id"), json::orNull(id)},
            {QStringLiteral("roleOrUser"), json::orNull(roleOrUser)},
            {QStringLiteral("type"), json::orNull(type)},
            {QStringLiteral("role"), role ? QJsonValue(role->toJson()) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("user"), user ? QJsonValue(user->toJson()) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("permissionsGroup"), listOrNull(permissionsGroup)}};
}

QJsonObject ChannelSonGroupPermissionsModel::saveJson() const {
    QJsonArray ids;
    for (const ChannelPermissionsGroupModel &group : permissionsGroup.value_or(QList<ChannelPermissionsGroupModel>{}))
        for (const ChannelPermissionItemModel &item :
             group.channelPermissions.value_or(QList<ChannelPermissionItemModel>{}))
            ids.append(QJsonObject{{QStringLiteral("id"), json::orNull(item.id)},
                                   {QStringLiteral("authorizeFlag"), json::orNull(item.authorizeFlag)}});
    return {{QStringLiteral("roleOrUser"), json::orNull(roleOrUser)},
            {QStringLiteral("type"), json::orNull(type)},
            {QStringLiteral("permissionsIds"), ids}};
}

} // namespace kivo
