#pragma once

#include "models/channel/channel_permissions_group_simple.h"
#include "models/channel/channel_role.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kivo {

// The member of an override entry.
struct ChannelUserModel {
    std::optional<QString> channelUserId;
    std::optional<QString> userId;
    std::optional<QString> nickname;
    std::optional<QString> nicknameCode;
    std::optional<QString> headPortrait;

    static ChannelUserModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Plain values: a copy shares nothing with its source.
    ChannelUserModel copyWithDeep() const { return *this; }
    friend bool operator==(const ChannelUserModel &, const ChannelUserModel &) = default;
};

// One permission of an override entry with its three-state flag. A flag from the server stays as it
// came, also when it is none of the three or absent.
struct ChannelPermissionItemModel {
    static inline const QString kStop = QStringLiteral("stop");
    static inline const QString kExtends = QStringLiteral("extends");
    static inline const QString kSuccess = QStringLiteral("success");

    std::optional<QString> id;
    std::optional<QString> permissionsGroupId;
    std::optional<QString> permissionsTitle;
    std::optional<QString> permissionsSubtitle;
    std::optional<QString> permissionsKey;
    std::optional<QString> authorizeFlag;

    static ChannelPermissionItemModel fromJson(const QJsonObject &json);
    // A catalogue permission that inherits ("extends").
    static ChannelPermissionItemModel inheriting(const ChannelPermissionSimpleItemModel &item);
    QJsonObject toJson() const;
    ChannelPermissionItemModel copyWithDeep() const { return *this; }
    friend bool operator==(const ChannelPermissionItemModel &, const ChannelPermissionItemModel &) = default;
};

// One catalogue group inside an override entry. An absent list stays absent (not empty).
struct ChannelPermissionsGroupModel {
    std::optional<QString> id;
    std::optional<QString> groupName;
    std::optional<QList<ChannelPermissionItemModel>> channelPermissions;

    static ChannelPermissionsGroupModel fromJson(const QJsonObject &json);
    // A catalogue group with every permission at "extends"; a group without items gets an empty list.
    static ChannelPermissionsGroupModel inheriting(const ChannelPermissionsGroupSimpleModel &group);
    QJsonObject toJson() const;
    ChannelPermissionsGroupModel copyWithDeep() const { return *this; }
    friend bool operator==(const ChannelPermissionsGroupModel &, const ChannelPermissionsGroupModel &) = default;
};

// One override entry of a group or a channel, for one role or one member, keyed by roleOrUser.
struct ChannelSonGroupPermissionsModel {
    static inline const QString kRoleType = QStringLiteral("role");
    static inline const QString kUserType = QStringLiteral("user");

    std::optional<QString> id; // empty for an entry added in the editor
    std::optional<QString> roleOrUser;
    std::optional<QString> type;
    std::optional<ChannelRole> role;
    std::optional<ChannelUserModel> user;
    std::optional<QList<ChannelPermissionsGroupModel>> permissionsGroup;

    static ChannelSonGroupPermissionsModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    ChannelSonGroupPermissionsModel copyWithDeep() const { return *this; }

    bool isShownRole() const { return type == kRoleType && role.has_value(); }
    bool isShownUser() const { return type == kUserType && user.has_value(); }
    // The object a save sends: "roleOrUser", "type" and every permission's id and flag in order.
    QJsonObject saveJson() const;

    friend bool operator==(const ChannelSonGroupPermissionsModel &, const ChannelSonGroupPermissionsModel &) = default;
};

// A role's copy for override entries; ChannelRole is a plain value, so the copy is independent.
inline ChannelRole ChannelRoleCopyWithDeep(const ChannelRole &role) { return role; }

} // namespace kivo
