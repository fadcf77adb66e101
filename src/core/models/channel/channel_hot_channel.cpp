#include "models/channel/channel_hot_channel.h"

#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

namespace {

std::optional<qint64> optionalTruncated(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return json::requireTruncatedInt(json, key);
}

template <typename T> QJsonValue orNull(const std::optional<T> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

ChannelHotChannel ChannelHotChannel::fromJson(const QJsonObject &json) {
    ChannelHotChannel c;
    c.channelId = json::requireString(json, QStringLiteral("channelId"));
    c.name = json::requireString(json, QStringLiteral("name"));
    c.icon = json::nullableString(json, QStringLiteral("icon"));
    c.background = json::nullableString(json, QStringLiteral("background"));
    c.level = optionalTruncated(json, QStringLiteral("level"));
    c.defaultChannel = json::nullableString(json, QStringLiteral("defaultChannel"));
    const QJsonValue colors = json.value(QStringLiteral("backgroundColor"));
    if (colors.isArray() || colors.isString())
        c.backgroundColor = ColorPreset::colorFromJson(colors);
    c.backgroundFontColor = json::nullableString(json, QStringLiteral("backgroundFontColor"));
    c.inviteId = json::nullableString(json, QStringLiteral("inviteId"));
    c.tag = json::nullableString(json, QStringLiteral("tag"));
    c.introduce = json::nullableString(json, QStringLiteral("introduce"));
    const QJsonValue badges = json.value(QStringLiteral("channelBadges"));
    if (!badges.isUndefined() && !badges.isNull())
        c.channelBadges = json::recordList<ChannelBadge>(badges, QStringLiteral("channelBadges"));
    c.channelUserNum = optionalTruncated(json, QStringLiteral("channelUserNum"));
    c.channelOnlineUserNum = optionalTruncated(json, QStringLiteral("channelOnlineUserNum"));
    return c;
}

QJsonObject ChannelHotChannel::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("channelId"), channelId);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("icon"), orNull(icon));
    o.insert(QStringLiteral("background"), orNull(background));
    o.insert(QStringLiteral("level"), orNull(level));
    o.insert(QStringLiteral("defaultChannel"), orNull(defaultChannel));
    o.insert(QStringLiteral("backgroundColor"),
             backgroundColor ? QJsonValue(QJsonArray::fromStringList(*backgroundColor)) : QJsonValue());
    o.insert(QStringLiteral("backgroundFontColor"), orNull(backgroundFontColor));
    o.insert(QStringLiteral("inviteId"), orNull(inviteId));
    o.insert(QStringLiteral("tag"), orNull(tag));
    o.insert(QStringLiteral("introduce"), orNull(introduce));
    o.insert(QStringLiteral("channelBadges"),
             channelBadges ? QJsonValue(json::recordArray(*channelBadges)) : QJsonValue());
    o.insert(QStringLiteral("channelUserNum"), orNull(channelUserNum));
    o.insert(QStringLiteral("channelOnlineUserNum"), orNull(channelOnlineUserNum));
    return o;
}

} // namespace kivo
