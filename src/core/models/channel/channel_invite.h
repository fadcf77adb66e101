#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// One invitation link as the link management of the server settings lists it.
struct ChannelInvite {
    QString id;
    QString channelId;
    QString code;
    QDateTime expireTime;
    qint64 acceptNum = 0;
    bool disabled = false;
    QDateTime createTime;
    QString userId;
    std::optional<QString> nickname;
    std::optional<QString> nicknameCode;
    std::optional<QString> headPortrait;
    std::optional<QString> channelSonName;
    std::optional<QString> channelSonType;

    static ChannelInvite fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// The content of a "channel_invite" chat message, which the API server writes; every key is lenient.
struct ChannelInviteContent {
    QString channelIcon;
    QString channelName;
    qint64 channelUserNum = 0;
    bool isJoin = false;
    QString inviteCode;
    QDateTime expireTime; // invalid: never expires

    // The content's JSON text; anything unreadable gives the defaults.
    static ChannelInviteContent fromContent(const QString &content);
    bool isExpired(const QDateTime &now) const { return expireTime.isValid() && expireTime < now; }
};

} // namespace kivo
