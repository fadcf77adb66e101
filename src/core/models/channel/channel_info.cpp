#include "models/channel/channel_info.h"

#include "services/api_exception.h"
#include "utils/checked_number.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

namespace {

bool isMissing(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

[[noreturn]] void throwWrongKind(const QString &key) { throw JsonError(QStringLiteral("字段 %1 类型错误").arg(key)); }

// A channel id as text: a number becomes its decimal text, nothing becomes "".
QString idText(const QJsonValue &v, const QString &key) {
    if (isMissing(v))
        return {};
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        if (json::isInteger(v))
            return QString::number(v.toInteger());
        return QString::number(v.toDouble(), 'g', 17);
    }
    throwWrongKind(key);
}

QDateTime timeOrNow(const QJsonObject &o, const QString &key) {
    if (isMissing(o.value(key)))
        return QDateTime::currentDateTime();
    return json::requireDateTime(o, key);
}

QJsonValue timeText(const QDateTime &time) { return time.toString(Qt::ISODateWithMs); }

} // namespace

QStringList ColorPreset::colorFromJson(const QJsonValue &value) {
    QStringList out;
    if (value.isArray()) {
        for (const auto &item : value.toArray()) {
            if (item.isString())
                out.append(item.toString());
            else if (json::isInteger(item))
                out.append(QString::number(item.toInteger()));
            else if (item.isDouble())
                out.append(QString::number(item.toDouble(), 'g', 17));
            else
                out.append(item.toVariant().toString());
        }
    } else if (value.isString()) {
        for (const auto &part : value.toString().split(QLatin1Char(',')))
            out.append(part.trimmed());
    }
    return out;
}

ColorPreset ColorPreset::fromJson(const QJsonObject &json) {
    ColorPreset preset;
    preset.id = json::requireString(json, QStringLiteral("id"));
    preset.color = colorFromJson(json.value(QStringLiteral("color")));
    preset.fontColor = json::requireString(json, QStringLiteral("fontColor"));
    return preset;
}

QJsonObject ColorPreset::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("color"), QJsonArray::fromStringList(color)},
            {QStringLiteral("fontColor"), fontColor}};
}

ChannelBadge ChannelBadge::fromJson(const QJsonObject &json) {
    ChannelBadge badge;
    badge.createTime = json::requireDateTime(json, QStringLiteral("createTime"));
    badge.title = json::requireString(json, QStringLiteral("title"));
    badge.link = json::requireString(json, QStringLiteral("link"));
    badge.introduction = json::nullableString(json, QStringLiteral("introduction"));
    return badge;
}

QJsonObject ChannelBadge::toJson() const {
    return {{QStringLiteral("createTime"), timeText(createTime)},
            {QStringLiteral("title"), title},
            {QStringLiteral("link"), link},
            {QStringLiteral("introduction"), json::orNull(introduction)}};
}

ChannelInfo ChannelInfo::fromJson(const QJsonObject &source) {
    QJsonObject json = source;
    const QString defaultChannelKey = QStringLiteral("defaultChannel");
    const QString welcomeKey = QStringLiteral("defaultWelcomeChannel");
    json.insert(defaultChannelKey, idText(json.value(defaultChannelKey), defaultChannelKey));
    json.insert(welcomeKey, idText(json.value(welcomeKey), welcomeKey));

    ChannelInfo info;
    info.name = json::requireString(json, QStringLiteral("name"));
    info.icon = json::nullableString(json, QStringLiteral("icon"));
    info.inviteId = json::nullableString(json, QStringLiteral("inviteId"));
    info.iconPreview = json::nullableString(json, QStringLiteral("iconPreview"));
    info.background = json::nullableString(json, QStringLiteral("background"));
    info.backgroundPreview = json::nullableString(json, QStringLiteral("backgroundPreview"));
    info.introduce = json::nullableString(json, QStringLiteral("introduce"));
    info.backgroundColorId = json::nullableString(json, QStringLiteral("backgroundColorId"));
    const QString colorsKey = QStringLiteral("backgroundColor");
    const auto colors = json.value(colorsKey);
    if (!isMissing(colors)) {
        if (!colors.isArray())
            throwWrongKind(colorsKey);
        QStringList list;
        for (const auto &item : colors.toArray()) {
            if (!item.isString())
                throwWrongKind(colorsKey);
            list.append(item.toString());
        }
        info.backgroundColor = list;
    }
    info.backgroundFontColor = json::nullableString(json, QStringLiteral("backgroundFontColor"));
    info.isPublic = json::requireBool(json, QStringLiteral("isPublic"));
    info.defaultChannel = json.value(defaultChannelKey).toString();
    info.defaultWelcomeChannel = json.value(welcomeKey).toString();
    info.defaultNotice = json::nullableString(json, QStringLiteral("defaultNotice"));
    const QString badgesKey = QStringLiteral("channelBadges");
    const auto badges = json.value(badgesKey);
    if (!isMissing(badges)) {
        if (!badges.isArray())
            throwWrongKind(badgesKey);
        QList<QJsonObject> list;
        for (const auto &item : badges.toArray()) {
            if (!item.isObject())
                throwWrongKind(badgesKey);
            list.append(item.toObject());
        }
        info.channelBadges = list;
    }
    const QString levelKey = QStringLiteral("level");
    const auto level = json.value(levelKey);
    if (!isMissing(level)) {
        const auto whole = level.isDouble() ? truncatedInt64(level.toDouble()) : std::nullopt;
        if (!whole)
            throwWrongKind(levelKey);
        info.level = whole;
    }
    const QString presetsKey = QStringLiteral("colorPresets");
    const auto presets = json.value(presetsKey);
    if (!presets.isArray())
        throwWrongKind(presetsKey);
    for (const auto &item : presets.toArray()) {
        if (!item.isObject())
            throwWrongKind(presetsKey);
        info.colorPresets.append(ColorPreset::fromJson(item.toObject()));
    }
    info.createTime = timeOrNow(json, QStringLiteral("createTime"));
    return info;
}

QJsonObject ChannelInfo::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("icon"), json::orNull(icon));
    o.insert(QStringLiteral("inviteId"), json::orNull(inviteId));
    o.insert(QStringLiteral("iconPreview"), json::orNull(iconPreview));
    o.insert(QStringLiteral("background"), json::orNull(background));
    o.insert(QStringLiteral("backgroundPreview"), json::orNull(backgroundPreview));
    o.insert(QStringLiteral("introduce"), json::orNull(introduce));
    o.insert(QStringLiteral("backgroundColorId"), json::orNull(backgroundColorId));
    o.insert(QStringLiteral("backgroundColor"),
             backgroundColor ? QJsonValue(QJsonArray::fromStringList(*backgroundColor)) : QJsonValue());
    o.insert(QStringLiteral("backgroundFontColor"), json::orNull(backgroundFontColor));
    o.insert(QStringLiteral("isPublic"), isPublic);
    o.insert(QStringLiteral("defaultChannel"), defaultChannel);
    o.insert(QStringLiteral("defaultWelcomeChannel"), defaultWelcomeChannel);
    o.insert(QStringLiteral("defaultNotice"), json::orNull(defaultNotice));
    QJsonValue badges;
    if (channelBadges) {
        QJsonArray list;
        for (const auto &badge : *channelBadges)
            list.append(badge);
        badges = list;
    }
    o.insert(QStringLiteral("channelBadges"), badges);
    o.insert(QStringLiteral("level"), level ? QJsonValue(*level) : QJsonValue());
    QJsonArray presets;
    for (const auto &preset : colorPresets)
        presets.append(preset.toJson());
    o.insert(QStringLiteral("colorPresets"), presets);
    o.insert(QStringLiteral("createTime"), timeText(createTime));
    return o;
}

} // namespace kivo
