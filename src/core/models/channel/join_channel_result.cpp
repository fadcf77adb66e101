#include "models/channel/join_channel_result.h"

#include "utils/json_reader.h"

namespace kivo {

JoinChannelResult JoinChannelResult::fromJson(const QJsonObject &json) {
    JoinChannelResult r;
    r.id = json::requireString(json, QStringLiteral("id"));
    r.channelSonId = json::requireString(json, QStringLiteral("channelSonId"));
    r.defaultChannel = json::requireString(json, QStringLiteral("defaultChannel"));
    r.name = json::requireString(json, QStringLiteral("name"));
    r.icon = json::nullableString(json, QStringLiteral("icon"));
    r.isJoin = json::requireBool(json, QStringLiteral("isJoin"));
    return r;
}

QJsonObject JoinChannelResult::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("channelSonId"), channelSonId},
            {QStringLiteral("defaultChannel"), defaultChannel},
            {QStringLiteral("name"), name},
            {QStringLiteral("icon"), json::orNull(icon)},
            {QStringLiteral("isJoin"), isJoin}};
}

} // namespace kivo
