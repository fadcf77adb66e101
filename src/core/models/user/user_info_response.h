#pragma once

#include "models/user.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace kivo {

// The data of a profile card. Badges, roles and the activity are kept as the server sent them
// until their own record types exist in the areas that own them.
struct UserInfoResponse {
    User userInfo;
    QJsonArray badgeList;
    QJsonArray channelRoles;
    std::optional<QJsonObject> process;

    // userInfo must be an object, badgeList and channelRoles lists; process may be missing or null.
    static UserInfoResponse fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
