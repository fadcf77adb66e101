#pragma once

#include "models/channel/channel_role.h"
#include "models/channel/channel_son_group_permissions.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kivo {

// A member as the override picker offers it. Every key is required.
struct ChannelSonRoleUser {
    QString id; // the membership id
    QString userId;
    QString nickname;
    QString nicknameCode;
    QString headPortrait;

    static ChannelSonRoleUser fromJson(const QJsonObject &json);
    // The row of a listed member: its userId as both ids, empty texts for missing ones.
    static ChannelSonRoleUser fromUser(const ChannelUserModel &user);
    QJsonObject toJson() const;
    friend bool operator==(const ChannelSonRoleUser &, const ChannelSonRoleUser &) = default;
};

// One page of picker candidates; every key is required. The roles matter on the first page only.
struct ChannelSonRoleUserResult {
    QList<ChannelSonRoleUser> list;
    bool isNested = false;
    qint64 totalCount = 0;
    qint64 totalPages = 0;
    QList<ChannelRole> roleList;

    static ChannelSonRoleUserResult fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
