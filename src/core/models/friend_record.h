#pragma once

#include "models/chat_message.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

namespace friends {

// The sender attached to a stored conversation message. Channel messages have a sender record of
// their own; this one belongs to friend conversations only.
struct ChatUser {
    QString id;
    QString nickname;
    std::optional<QString> headPortrait;

    static ChatUser fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const ChatUser &) const = default;
};

} // namespace friends

// One stored message of a private or group conversation.
struct FriendRecord {
    QString id;
    QString sessionId;
    QString content; // "text": a Delta document as JSON text; invitations: a JSON object as text
    QString type = QStringLiteral("text");
    QDateTime createTime;
    friends::ChatUser user;

    // "user" is required; a missing "createTime" is now, an unreadable one fails.
    static FriendRecord fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    ChatMessage toChatMessage() const;

    bool operator==(const FriendRecord &) const = default;
};

} // namespace kivo
