#pragma once

#include "models/channel/channel_role.h"
#include "models/sys/process.h"
#include "models/user.h"
#include "models/user/user_badge.h"

#include <QJsonObject>
#include <QList>
#include <optional>

namespace kivo {

// The data of a profile card: the user, their badges, their roles in the asked server and what
// they are doing now.
struct UserInfoResponse {
    User userInfo;
    QList<UserBadge> badgeList;
    QList<ChannelRole> channelRoles;
    std::optional<Process> process;

    // userInfo must be an object, badgeList and channelRoles lists; process may be missing or null.
    static UserInfoResponse fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
