#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// A channel offered as a server's default or welcome channel.
struct ChannelSonListItem {
    QString id;
    QString name;
    QString type; // "text" or "voice"

    static ChannelSonListItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// The basic settings of one channel (read only).
struct ChannelSonAssistance {
    QString id;
    QString channelId;
    QString groupId;
    QString name;
    QString type;
    qint64 maxNum = 0;
    std::optional<QString> description;

    static ChannelSonAssistance fromJson(const QJsonObject &json);
};

// The channel detail record of the text channel page; the tree's channel of the same name is
// kivo::ChannelSon (models/channel/channel.h).
namespace channel_son {

// The keys it shares with ChannelSonAssistance are read alike.
struct ChannelSon : ChannelSonAssistance {
    QString channelName; // the server's name
    QString defaultWelcomeChannel;
    bool isExist = false; // false while the member previews the server
    QString inviteId;     // the server's public number, for joining from the preview

    static ChannelSon fromJson(const QJsonObject &json);
};

} // namespace channel_son

} // namespace kivo
