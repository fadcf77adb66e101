#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The role editor's records: a server's roles with every permission of the catalogue and whether the
// role holds it. kivo::ChannelPermission (a member's powers in a server) is another record.
namespace kivo::role_settings {

// One grant of one permission to one role; carried along, never shown or sent.
struct RolePermission {
    QString roleId;
    QString permissionsId;

    static RolePermission fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    friend bool operator==(const RolePermission &, const RolePermission &) = default;
};

// One permission inside a group, with whether the role holds it.
struct ChannelPermission {
    QString id;
    QString permissionsGroupId;
    QString permissionsTitle;
    QString permissionsSubtitle;
    QString permissionsKey;
    bool isAuthorize = false;

    static ChannelPermission fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    friend bool operator==(const ChannelPermission &, const ChannelPermission &) = default;
};

struct PermissionsGroup {
    QString id;
    QString groupName;
    QList<ChannelPermission> channelPermissions;

    static PermissionsGroup fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    friend bool operator==(const PermissionsGroup &, const PermissionsGroup &) = default;
};

// One role of a server as the role editor sees it. The struct is a value: a copy is a deep copy.
struct RolePermissionDetail {
    static inline const QString kEveryoneMark = QStringLiteral("all");
    static inline const QString kCustomMark = QStringLiteral("custom");

    QString id;
    QString roleName;
    QString roleColor;
    QString roleColorType = QStringLiteral("single");
    QString roleMark;
    QList<RolePermission> rolePermissions;
    QList<PermissionsGroup> permissionsGroup;

    static RolePermissionDetail fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool isEveryone() const { return roleMark == kEveryoneMark; }
    // Ids of the granted permissions, group by group in order.
    QStringList grantedPermissionIds() const;
    friend bool operator==(const RolePermissionDetail &, const RolePermissionDetail &) = default;
};

// One role in the body of a save; written only.
struct RolePermissionSaveRequest {
    QString id;
    QString roleColor;
    QString roleColorType;
    QString roleName;
    QStringList permissionsIds;

    static RolePermissionSaveRequest of(const RolePermissionDetail &role);
    QJsonObject toJson() const;
};

} // namespace kivo::role_settings
