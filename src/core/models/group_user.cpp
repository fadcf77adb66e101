#include "models/group_user.h"

#include "utils/json_reader.h"

namespace kivo {

GroupUser GroupUser::fromJson(const QJsonObject &json) {
    GroupUser user;
    user.role = json::nullableString(json, QStringLiteral("role"));
    user.userId = json::requireString(json, QStringLiteral("userId"));
    user.nickname = json::requireString(json, QStringLiteral("nickname"));
    user.nicknameCode = json::requireString(json, QStringLiteral("nicknameCode"));
    user.headPortrait = json::nullableString(json, QStringLiteral("headPortrait"));
    user.online = json::optBool(json, QStringLiteral("online"));
    return user;
}

QJsonObject GroupUser::toJson() const {
    QJsonObject json{{QStringLiteral("role"), json::orNull(role)},
                     {QStringLiteral("userId"), userId},
                     {QStringLiteral("nickname"), nickname},
                     {QStringLiteral("nicknameCode"), nicknameCode}};
    if (headPortrait)
        json.insert(QStringLiteral("headPortrait"), *headPortrait);
    json.insert(QStringLiteral("online"), online);
    return json;
}

} // namespace kivo
