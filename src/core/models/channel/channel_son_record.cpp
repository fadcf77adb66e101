#include "models/channel/channel_son_record.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

namespace kivo {

namespace channel_son_record {

ChatUser ChatUser::fromJson(const QJsonObject &json) {
    ChatUser user;
    user.id = json::requireString(json, QStringLiteral("id"));
    user.nickname = json::requireString(json, QStringLiteral("nickname"));
    user.headPortrait = json::nullableString(json, QStringLiteral("headPortrait"));
    return user;
}

QJsonObject ChatUser::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("headPortrait"), json::orNull(headPortrait)}};
}

} // namespace channel_son_record

ChannelSonRecord ChannelSonRecord::fromJson(const QJsonObject &json) {
    ChannelSonRecord record;
    record.id = json::requireString(json, QStringLiteral("id"));
    record.channelSonId = json::requireString(json, QStringLiteral("channelSonId"));
    record.type = json::requireString(json, QStringLiteral("type"));
    record.content = json::requireString(json, QStringLiteral("content"));
    record.userId = json::requireString(json, QStringLiteral("userId"));
    record.userNickname = json::requireString(json, QStringLiteral("userNickname"));
    record.userHeadPortrait = json::nullableString(json, QStringLiteral("userHeadPortrait"));
    record.createTime = json::requireDateTime(json, QStringLiteral("createTime"));
    const QJsonValue user = json.value(QStringLiteral("user"));
    if (user.isObject())
        record.user = channel_son_record::ChatUser::fromJson(user.toObject());
    else if (!user.isUndefined() && !user.isNull())
        throw JsonError(QStringLiteral("字段 user 类型错误，应为对象"));
    return record;
}

QJsonObject ChannelSonRecord::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("channelSonId"), channelSonId},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("userId"), userId},
                       {QStringLiteral("userNickname"), userNickname},
                       {QStringLiteral("userHeadPortrait"), json::orNull(userHeadPortrait)},
                       {QStringLiteral("createTime"), json::dateTimeValue(createTime)},
                       {QStringLiteral("user"), user ? QJsonValue(user->toJson()) : QJsonValue(QJsonValue::Null)}};
}

ChatMessage ChannelSonRecord::toChatMessage() const {
    const std::optional<QString> avatar = user && user->headPortrait ? user->headPortrait : userHeadPortrait;
    return ChatMessage::create(id, userId, userNickname, avatar, type, content, createTime);
}

} // namespace kivo
