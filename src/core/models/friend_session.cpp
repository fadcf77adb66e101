#include "models/friend_session.h"

#include "utils/json_reader.h"

namespace kivo {

namespace {
QJsonValue textOrNull(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue::Null; }
} // namespace

FriendSession FriendSession::fromJson(const QJsonObject &json) {
    FriendSession session;
    session.id = json::optString(json, QStringLiteral("id"));
    session.type = json::optString(json, QStringLiteral("type"));
    session.lastMessage = json::nullableString(json, QStringLiteral("lastMessage"));
    session.lastTime = json::optDateTime(json, QStringLiteral("lastTime"));
    session.userId = json::nullableString(json, QStringLiteral("userId"));
    session.title = json::optString(json, QStringLiteral("title"));
    session.picture = json::nullableString(json, QStringLiteral("picture"));
    session.userNum = json::nullableString(json, QStringLiteral("userNum"));
    session.online = json::optBool(json, QStringLiteral("online"));
    return session;
}

QJsonObject FriendSession::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("lastMessage"), textOrNull(lastMessage)},
                       {QStringLiteral("lastTime"), json::dateTimeValue(lastTime)},
                       {QStringLiteral("userId"), textOrNull(userId)},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("picture"), textOrNull(picture)},
                       {QStringLiteral("userNum"), textOrNull(userNum)},
                       {QStringLiteral("online"), online}};
}

} // namespace kivo
