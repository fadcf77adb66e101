#pragma once

#include "models/channel/channel_role.h"
#include "models/pagination.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kivo::member_settings {

// The user behind a membership, as the member management lists it.
struct UserInfo {
    QString id;
    std::optional<QString> nickname;
    std::optional<QString> nicknameCode;
    std::optional<QString> headPortrait;
    bool online = false;

    static UserInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// One role a member holds, with the whole role record.
struct ChannelUserRole {
    QString id;
    QString channelUserId;
    QString roleId;
    ChannelRole channelRole;

    static ChannelUserRole fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// One membership of one user in the server; times are kept as the text received.
struct ChannelUserSetting {
    QString id; // a kick names the member by it
    QString channelId;
    QString userId; // a role change names the member by it
    std::optional<QString> activeTime;
    QString createTime;
    UserInfo user;
    QList<ChannelUserRole> channelUserRoles;

    static ChannelUserSetting fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// One page of the member management list. Every key is required.
struct ChannelUserSettingResponse {
    bool isNested = false;
    int totalCount = 0;
    int totalPages = 0;
    QList<ChannelUserSetting> list;

    static ChannelUserSettingResponse fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    PaginationResult<ChannelUserSetting> toPage() const { return {list, isNested, totalPages}; }
};

} // namespace kivo::member_settings
