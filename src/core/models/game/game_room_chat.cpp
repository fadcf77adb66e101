#include "models/game/game_room_chat.h"

#include "utils/json_reader.h"

namespace kivo {

GameRoomChat GameRoomChat::fromJson(const QJsonObject &json) {
    GameRoomChat chat;
    chat.id = json::requireString(json, QStringLiteral("id"));
    chat.gameRoomId = json::requireString(json, QStringLiteral("gameRoomId"));
    chat.type = json::requireString(json, QStringLiteral("type"));
    chat.content = json::requireString(json, QStringLiteral("content"));
    chat.userId = json::nullableString(json, QStringLiteral("userId"));
    chat.createTime = json::requireDateTime(json, QStringLiteral("createTime"));
    chat.nickname = json::requireString(json, QStringLiteral("nickname"));
    chat.headPortrait = json::nullableString(json, QStringLiteral("headPortrait"));
    chat.action = json::nullableString(json, QStringLiteral("action"));
    chat.userType = json::nullableString(json, QStringLiteral("userType"));
    return chat;
}

QJsonObject GameRoomChat::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("gameRoomId"), gameRoomId},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("userId"), json::orNull(userId)},
                       {QStringLiteral("createTime"), json::dateTimeValue(createTime)},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("headPortrait"), json::orNull(headPortrait)},
                       {QStringLiteral("action"), json::orNull(action)},
                       {QStringLiteral("userType"), json::orNull(userType)}};
}

ChatMessage GameRoomChat::toChatMessage() const {
    return ChatMessage::create(id, userId.value_or(QString()), nickname, headPortrait, type, content, createTime);
}

} // namespace kivo
