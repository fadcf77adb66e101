#include "models/channel/channel_permission.h"

#include "services/api_exception.h"

namespace kivo {

namespace {

QHash<QString, bool> readPowers(const QJsonValue &value, const QString &key) {
    if (!value.isObject())
        throw JsonError(QStringLiteral("字段 %1 类型错误").arg(key));
    QHash<QString, bool> out;
    const auto object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isBool())
            throw JsonError(QStringLiteral("字段 %1 类型错误").arg(key));
        out.insert(it.key(), it.value().toBool());
    }
    return out;
}

QJsonObject writePowers(const QHash<QString, bool> &powers) {
    QJsonObject out;
    for (auto it = powers.begin(); it != powers.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

bool anyHeld(const QHash<QString, bool> &powers, const QStringList &keys) {
    for (const auto &key : keys)
        if (powers.value(key, false))
            return true;
    return false;
}

} // namespace

ChannelPermission ChannelPermission::fromJson(const QJsonObject &json) {
    ChannelPermission p;
    p.channelPowers = readPowers(json.value(QStringLiteral("channelPowers")), QStringLiteral("channelPowers"));
    const auto sons = json.value(QStringLiteral("channelSonPowers"));
    if (!sons.isObject())
        throw JsonError(QStringLiteral("字段 channelSonPowers 类型错误"));
    const auto object = sons.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        p.channelSonPowers.insert(it.key(), readPowers(it.value(), QStringLiteral("channelSonPowers")));
    return p;
}

QJsonObject ChannelPermission::toJson() const {
    QJsonObject sons;
    for (auto it = channelSonPowers.begin(); it != channelSonPowers.end(); ++it)
        sons.insert(it.key(), writePowers(it.value()));
    return {{QStringLiteral("channelPowers"), writePowers(channelPowers)}, {QStringLiteral("channelSonPowers"), sons}};
}

bool ChannelPermission::hasAnyPower(const QStringList &keys, const QString &channelSonId) const {
    if (channelSonId.isEmpty())
        return anyHeld(channelPowers, keys);
    const auto it = channelSonPowers.constFind(channelSonId);
    return it != channelSonPowers.constEnd() && anyHeld(it.value(), keys);
}

} // namespace kivo
