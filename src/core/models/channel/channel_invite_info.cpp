#include "models/channel/channel_invite_info.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

#include <cmath>

namespace kivo {

namespace {
// Counts arrive as any JSON number; the fraction, if any, is dropped.
qint64 requireCount(const QJsonObject &json, const QString &key) {
    const auto value = json.value(key);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        throw JsonError(QStringLiteral("字段 %1 类型错误，应为数字").arg(key));
    return static_cast<qint64>(value.toDouble());
}
} // namespace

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
    info.channelOnlineNum = requireCount(json, QStringLiteral("channelOnlineNum"));
    info.channelNum = requireCount(json, QStringLiteral("channelNum"));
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
