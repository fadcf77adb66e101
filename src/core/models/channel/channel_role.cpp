#include "models/channel/channel_role.h"

#include "utils/json_reader.h"

namespace kivo {

ChannelRole ChannelRole::fromJson(const QJsonObject &json) {
    ChannelRole role;
    role.id = json::nullableString(json, QStringLiteral("id"));
    role.roleName = json::nullableString(json, QStringLiteral("roleName"));
    role.roleColor = json::nullableString(json, QStringLiteral("roleColor"));
    role.roleMark = json::nullableString(json, QStringLiteral("roleMark"));
    role.roleColorType = json::optString(json, QStringLiteral("roleColorType"), QStringLiteral("single"));
    return role;
}

QJsonObject ChannelRole::toJson() const {
    return {{QStringLiteral("id"), json::orNull(id)},
            {QStringLiteral("roleName"), json::orNull(roleName)},
            {QStringLiteral("roleColor"), json::orNull(roleColor)},
            {QStringLiteral("roleMark"), json::orNull(roleMark)},
            {QStringLiteral("roleColorType"), roleColorType}};
}

} // namespace kivo
