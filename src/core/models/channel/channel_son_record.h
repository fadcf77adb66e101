#pragma once

#include "models/chat_message.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

namespace channel_son_record {

// The sender attached to a stored channel message; friend conversations have their own record.
struct ChatUser {
    QString id;
    QString nickname;
    std::optional<QString> headPortrait;

    static ChatUser fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const ChatUser &) const = default;
};

} // namespace channel_son_record

// One stored message of a server's channel.
struct ChannelSonRecord {
    QString id;
    QString channelSonId;
    QString type;    // "text", "game_invite", ...
    QString content; // "text": a Delta document as JSON text; invitations: their JSON
    QString userId;
    QString userNickname;
    std::optional<QString> userHeadPortrait;
    QDateTime createTime;
    std::optional<channel_son_record::ChatUser> user;

    static ChannelSonRecord fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The sender's own record's avatar wins over the flat one.
    ChatMessage toChatMessage() const;

    bool operator==(const ChannelSonRecord &) const = default;
};

} // namespace kivo
