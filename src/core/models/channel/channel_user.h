#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kivo {

// The user behind a membership.
struct ChannelUserInfo {
    QString id;
    std::optional<QString> nickname;
    std::optional<QString> nicknameCode;
    QString headPortrait;

    static ChannelUserInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// A role a member holds, with the role's summary. The member settings' member role record is
// written alike.
struct ChannelUserRole {
    struct Summary {
        QString id;
        std::optional<QString> roleName;
        std::optional<QString> roleMark;
    };

    QString id;
    std::optional<QString> channelUserId;
    std::optional<QString> roleId;
    Summary channelRole;

    static ChannelUserRole fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// One membership of a server.
struct ChannelUser {
    QString id;
    std::optional<QString> channelId;
    std::optional<QString> userId;
    bool isCreate = false; // the server's owner
    ChannelUserInfo user;
    QList<ChannelUserRole> channelUserRoles;
    bool online = false;
    std::optional<QString> channelUserProcess; // status line under the nickname

    static ChannelUser fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// One page of members. The counts are numbers cut to integers.
struct ChannelUserResponse {
    QList<ChannelUser> list;
    bool isNested = false;
    int totalCount = 0;
    int totalPages = 0;

    static ChannelUserResponse fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
