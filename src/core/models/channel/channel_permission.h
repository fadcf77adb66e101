#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace kivo {

// The member's powers in one server: server-wide, and per channel (never derived from each other).
struct ChannelPermission {
    QHash<QString, bool> channelPowers;
    QHash<QString, QHash<QString, bool>> channelSonPowers;

    static ChannelPermission fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // Whether any of the keys is held server-wide, or in the named channel alone when one is given.
    bool hasAnyPower(const QStringList &keys, const QString &channelSonId = {}) const;
};

} // namespace kivo
