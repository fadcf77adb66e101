#include "models/friend_record.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

namespace kivo {

namespace friends {

ChatUser ChatUser::fromJson(const QJsonObject &json) {
    ChatUser user;
    user.id = json::optString(json, QStringLiteral("id"));
    user.nickname = json::optString(json, QStringLiteral("nickname"));
    user.headPortrait = json::nullableString(json, QStringLiteral("headPortrait"));
    return user;
}

QJsonObject ChatUser::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("headPortrait"), json::orNull(headPortrait)}};
}

} // namespace friends

FriendRecord FriendRecord::fromJson(const QJsonObject &json) {
    FriendRecord record;
    record.id = json::optString(json, QStringLiteral("id"));
    record.sessionId = json::optString(json, QStringLiteral("sessionId"));
    record.content = json::optString(json, QStringLiteral("content"));
    record.type = json::optString(json, QStringLiteral("type"), QStringLiteral("text"));
    const QJsonValue time = json.value(QStringLiteral("createTime"));
    record.createTime = time.isUndefined() || time.isNull() ? QDateTime::currentDateTime()
                                                            : json::requireDateTime(json, QStringLiteral("createTime"));
    const QJsonValue user = json.value(QStringLiteral("user"));
    if (!user.isObject())
        throw JsonError(QStringLiteral("字段 user 类型错误，应为对象"));
    record.user = friends::ChatUser::fromJson(user.toObject());
    return record;
}

QJsonObject FriendRecord::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("sessionId"), sessionId},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("createTime"), json::dateTimeValue(createTime)},
                       {QStringLiteral("user"), user.toJson()}};
}

ChatMessage FriendRecord::toChatMessage() const {
    return ChatMessage::create(id, user.id, user.nickname, user.headPortrait, type, content, createTime);
}

} // namespace kivo
