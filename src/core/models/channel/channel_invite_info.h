#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// What an invitation code resolves to; also the body the platform's web page posts to the local
// invitation server. Every key is required.
struct ChannelInviteInfo {
    QString id;
    QString channelId;
    QString channelSonId;
    QString code;
    QString userId;
    QString nickname;
    QString headPortrait;
    QString channelName;
    QString channelIcon;
    qint64 channelOnlineNum = 0;
    qint64 channelNum = 0;

    // Throws JsonError naming the first missing or mistyped key.
    static ChannelInviteInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
