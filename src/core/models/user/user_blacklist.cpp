#include "models/user/user_blacklist.h"

#include "utils/json_reader.h"

namespace kivo {

UserBlacklist UserBlacklist::fromJson(const QJsonObject &json) {
    UserBlacklist entry;
    entry.id = json::requireString(json, QStringLiteral("id"));
    entry.userId = json::requireString(json, QStringLiteral("userId"));
    entry.beUserId = json::requireString(json, QStringLiteral("beUserId"));
    entry.createTime = json::requireString(json, QStringLiteral("createTime"));
    entry.nickname = json::requireString(json, QStringLiteral("nickname"));
    entry.nicknameCode = json::requireString(json, QStringLiteral("nicknameCode"));
    entry.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    return entry;
}

QJsonObject UserBlacklist::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("userId"), userId},
                       {QStringLiteral("beUserId"), beUserId},
                       {QStringLiteral("createTime"), createTime},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("nicknameCode"), nicknameCode},
                       {QStringLiteral("headPortrait"), headPortrait}};
}

} // namespace kivo
