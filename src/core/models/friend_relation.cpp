#include "models/friend_relation.h"

#include "utils/json_reader.h"

namespace kivo {

FriendInfo FriendInfo::fromJson(const QJsonObject &json) {
    FriendInfo info;
    info.sessionId = json::requireString(json, QStringLiteral("sessionId"));
    info.userId = json::requireString(json, QStringLiteral("userId"));
    info.nickname = json::requireString(json, QStringLiteral("nickname"));
    info.nicknameCode = json::requireString(json, QStringLiteral("nicknameCode"));
    info.headPortrait = json::nullableString(json, QStringLiteral("headPortrait"));
    info.isOnline = json::nullableBool(json, QStringLiteral("isOnline"));
    return info;
}

QJsonObject FriendInfo::toJson() const {
    QJsonObject json{{QStringLiteral("sessionId"), sessionId},
                     {QStringLiteral("userId"), userId},
                     {QStringLiteral("nickname"), nickname},
                     {QStringLiteral("nicknameCode"), nicknameCode},
                     {QStringLiteral("headPortrait"), json::orNull(headPortrait)}};
    if (isOnline)
        json.insert(QStringLiteral("isOnline"), *isOnline);
    return json;
}

} // namespace kivo
