#include "models/channel/channel_invite_info.h"

#include "utils/json_reader.h"

namespace kivo {

ChannelInviteInfo ChannelInviteInfo::fromJson(const QJsonObject &json) {
    ChannelInviteInfo info;
    info.id = json::requireString(json, QStringLiteral("id"));
    info.channelId = json::requireString(json, QStringLiteral("channelId"));
    info.channelSonId = json::requireString(json, QStringLiteral("channelSonId"));
    info.code = json::requireString(json, QStringLiteral("code"));
    info.userId = json::requireString(json, QStringLiteral("userId"));
    info.nickname = json::requireString(json, QStringLiteral("nickname"));
    info.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    info.channelName = json::requireString(json, QStringLiteral("channelName"));
    info.channelIcon = json::requireString(json, QStringLiteral("channelIcon"));
    info.channelOnlineNum = json::requireTruncatedInt(json, QStringLiteral("channelOnlineNum"));
    info.channelNum = json::requireTruncatedInt(json, QStringLiteral("channelNum"));
    return info;
}

QJsonObject ChannelInviteInfo::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("channelId"), channelId},
                       {QStringLiteral("channelSonId"), channelSonId},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("userId"), userId},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("headPortrait"), headPortrait},
                       {QStringLiteral("channelName"), channelName},
                       {QStringLiteral("channelIcon"), channelIcon},
                       {QStringLiteral("channelOnlineNum"), channelOnlineNum},
                       {QStringLiteral("channelNum"), channelNum}};
}

} // namespace kivo
