#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kivo {

// One permission of the server's permission catalogue; every key is optional.
struct ChannelPermissionSimpleItemModel {
    std::optional<QString> id;
    std::optional<QString> permissionsGroupId;
    std::optional<QString> permissionsTitle;
    std::optional<QString> permissionsSubtitle;
    std::optional<QString> permissionsKey;

    static ChannelPermissionSimpleItemModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    friend bool operator==(const ChannelPermissionSimpleItemModel &,
                           const ChannelPermissionSimpleItemModel &) = default;
};

// One group of the catalogue. channelPermissions stays absent (not empty) when the key is missing or null.
struct ChannelPermissionsGroupSimpleModel {
    std::optional<QString> id;
    std::optional<QString> groupName;
    std::optional<QList<ChannelPermissionSimpleItemModel>> channelPermissions;

    static ChannelPermissionsGroupSimpleModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    friend bool operator==(const ChannelPermissionsGroupSimpleModel &,
                           const ChannelPermissionsGroupSimpleModel &) = default;
};

} // namespace kivo
