#include "models/channel/channel_son.h"

#include "utils/json_reader.h"

namespace kivo {

ChannelSonListItem ChannelSonListItem::fromJson(const QJsonObject &json) {
    ChannelSonListItem item;
    item.id = json::requireString(json, QStringLiteral("id"));
    item.name = json::requireString(json, QStringLiteral("name"));
    item.type = json::requireString(json, QStringLiteral("type"));
    return item;
}

QJsonObject ChannelSonListItem::toJson() const {
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("type"), type}};
}

ChannelSonAssistance ChannelSonAssistance::fromJson(const QJsonObject &json) {
    ChannelSonAssistance a;
    a.id = json::requireString(json, QStringLiteral("id"));
    a.channelId = json::requireString(json, QStringLiteral("channelId"));
    a.groupId = json::requireString(json, QStringLiteral("groupId"));
    a.name = json::requireString(json, QStringLiteral("name"));
    a.type = json::requireString(json, QStringLiteral("type"));
    a.maxNum = json::requireInt(json, QStringLiteral("maxNum"));
    a.description = json::nullableString(json, QStringLiteral("description"));
    return a;
}

namespace channel_son {

ChannelSon ChannelSon::fromJson(const QJsonObject &json) {
    ChannelSon son{ChannelSonAssistance::fromJson(json)};
    son.channelName = json::requireString(json, QStringLiteral("channelName"));
    son.defaultWelcomeChannel = json::requireString(json, QStringLiteral("defaultWelcomeChannel"));
    son.isExist = json::requireBool(json, QStringLiteral("isExist"));
    son.inviteId = json::requireString(json, QStringLiteral("inviteId"));
    return son;
}

} // namespace channel_son

} // namespace kivo
