#include "models/channel/channel.h"

#include "services/api_exception.h"
#include "utils/checked_number.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

namespace {

bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

[[noreturn]] void wrongKind(const QString &key) { throw JsonError(QStringLiteral("字段 %1 类型错误").arg(key)); }

std::optional<QString> optionalText(const QJsonObject &o, const QString &key) {
    const auto v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        wrongKind(key);
    return v.toString();
}

// Any JSON number, truncated toward zero.
std::optional<qint64> optionalWhole(const QJsonObject &o, const QString &key) {
    const auto v = o.value(key);
    if (absent(v))
        return std::nullopt;
    const auto whole = v.isDouble() ? truncatedInt64(v.toDouble()) : std::nullopt;
    if (!whole)
        wrongKind(key);
    return whole;
}

std::optional<bool> optionalFlag(const QJsonObject &o, const QString &key) {
    const auto v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isBool())
        wrongKind(key);
    return v.toBool();
}

template <typename T> QJsonValue valueOf(const std::optional<T> &v) {
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

ChannelSon ChannelSon::fromJson(const QJsonObject &json) {
    ChannelSon son;
    son.id = json::requireString(json, QStringLiteral("id"));
    son.groupId = json::requireString(json, QStringLiteral("groupId"));
    son.name = json::requireString(json, QStringLiteral("name"));
    son.type = json::requireString(json, QStringLiteral("type"));
    const auto users = json.value(QStringLiteral("rtcUsers"));
    if (!absent(users)) {
        if (!users.isArray())
            wrongKind(QStringLiteral("rtcUsers"));
        QStringList list;
        for (const auto &u : users.toArray()) {
            if (!u.isString())
                wrongKind(QStringLiteral("rtcUsers"));
            list.append(u.toString());
        }
        son.rtcUsers = list;
    }
    son.lastMessage = optionalText(json, QStringLiteral("lastMessage"));
    return son;
}

QJsonObject ChannelSon::toJson() const {
    QJsonValue users(QJsonValue::Null);
    if (rtcUsers)
        users = QJsonArray::fromStringList(*rtcUsers);
    return {{QStringLiteral("id"), id},          {QStringLiteral("groupId"), groupId},
            {QStringLiteral("name"), name},      {QStringLiteral("type"), type},
            {QStringLiteral("rtcUsers"), users}, {QStringLiteral("lastMessage"), valueOf(lastMessage)}};
}

ChannelGroup ChannelGroup::fromJson(const QJsonObject &json) {
    ChannelGroup group;
    group.id = json::requireString(json, QStringLiteral("id"));
    group.channelId = json::requireString(json, QStringLiteral("channelId"));
    group.name = json::requireString(json, QStringLiteral("name"));
    group.channelSons =
        json::recordList<ChannelSon>(json.value(QStringLiteral("channelSons")), QStringLiteral("channelSons"));
    return group;
}

QJsonObject ChannelGroup::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("channelId"), channelId},
            {QStringLiteral("name"), name},
            {QStringLiteral("channelSons"), json::recordArray(channelSons)}};
}

Channel Channel::fromJson(const QJsonObject &json) {
    Channel c;
    c.id = json::requireString(json, QStringLiteral("id"));
    c.createUser = optionalText(json, QStringLiteral("createUser"));
    c.name = optionalText(json, QStringLiteral("name"));
    c.icon = optionalText(json, QStringLiteral("icon"));
    c.background = optionalText(json, QStringLiteral("background"));
    c.level = optionalWhole(json, QStringLiteral("level"));
    c.helpNum = optionalWhole(json, QStringLiteral("helpNum"));
    c.isShowLevel = optionalFlag(json, QStringLiteral("isShowLevel"));
    c.defaultChannel = optionalText(json, QStringLiteral("defaultChannel"));
    c.defaultWelcomeChannel = optionalText(json, QStringLiteral("defaultWelcomeChannel"));
    const auto groups = json.value(QStringLiteral("channelGroups"));
    if (!absent(groups))
        c.channelGroups = json::recordList<ChannelGroup>(groups, QStringLiteral("channelGroups"));
    c.isExist = optionalFlag(json, QStringLiteral("isExist"));
    return c;
}

QJsonObject Channel::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("createUser"), valueOf(createUser));
    o.insert(QStringLiteral("name"), valueOf(name));
    o.insert(QStringLiteral("icon"), valueOf(icon));
    o.insert(QStringLiteral("background"), valueOf(background));
    o.insert(QStringLiteral("level"), valueOf(level));
    o.insert(QStringLiteral("helpNum"), valueOf(helpNum));
    o.insert(QStringLiteral("isShowLevel"), valueOf(isShowLevel));
    o.insert(QStringLiteral("defaultChannel"), valueOf(defaultChannel));
    o.insert(QStringLiteral("defaultWelcomeChannel"), valueOf(defaultWelcomeChannel));
    o.insert(QStringLiteral("channelGroups"),
             channelGroups ? QJsonValue(json::recordArray(*channelGroups)) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("isExist"), valueOf(isExist));
    return o;
}

} // namespace kivo
