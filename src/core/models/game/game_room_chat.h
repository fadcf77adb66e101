#pragma once

#include "models/chat_message.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// A stored message of a room's chat.
struct GameRoomChat {
    QString id;
    QString gameRoomId;
    QString type; // the content type of a chat message
    QString content;
    std::optional<QString> userId; // the sender
    QDateTime createTime;
    QString nickname;
    std::optional<QString> headPortrait;
    std::optional<QString> action;
    std::optional<QString> userType;

    static GameRoomChat fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The message the room's chat view shows; `action` and `userType` are not carried over.
    ChatMessage toChatMessage() const;
};

} // namespace kivo
