#pragma once

#include "models/channel/channel_info.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// A server the platform recommends.
struct ChannelHotChannel {
    QString channelId;
    QString name;
    std::optional<QString> icon;
    std::optional<QString> background; // the cover picture
    std::optional<qint64> level;
    std::optional<QString> defaultChannel; // opened on entering; without it the card leads nowhere
    std::optional<QStringList> backgroundColor;
    std::optional<QString> backgroundFontColor;
    std::optional<QString> inviteId;
    std::optional<QString> tag;
    std::optional<QString> introduce; // rich text as Delta JSON text
    std::optional<QList<ChannelBadge>> channelBadges;
    std::optional<qint64> channelUserNum;
    std::optional<qint64> channelOnlineUserNum;

    static ChannelHotChannel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
