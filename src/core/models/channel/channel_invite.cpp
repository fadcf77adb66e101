#include "models/channel/channel_invite.h"

#include "utils/json_reader.h"

#include <QJsonDocument>

namespace kivo {

ChannelInvite ChannelInvite::fromJson(const QJsonObject &json) {
    ChannelInvite i;
    i.id = json::requireString(json, QStringLiteral("id"));
    i.channelId = json::requireString(json, QStringLiteral("channelId"));
    i.code = json::requireString(json, QStringLiteral("code"));
    i.expireTime = json::requireDateTime(json, QStringLiteral("expireTime"));
    i.acceptNum = json::requireTruncatedInt(json, QStringLiteral("acceptNum"));
    i.disabled = json::requireBool(json, QStringLiteral("disabled"));
    i.createTime = json::requireDateTime(json, QStringLiteral("createTime"));
    i.userId = json::requireString(json, QStringLiteral("userId"));
    i.nickname = json::nullableString(json, QStringLiteral("nickname"));
    i.nicknameCode = json::nullableString(json, QStringLiteral("nicknameCode"));
    i.headPortrait = json::nullableString(json, QStringLiteral("headPortrait"));
    i.channelSonName = json::nullableString(json, QStringLiteral("channelSonName"));
    i.channelSonType = json::nullableString(json, QStringLiteral("channelSonType"));
    return i;
}

QJsonObject ChannelInvite::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("channelId"), channelId);
    o.insert(QStringLiteral("code"), code);
    o.insert(QStringLiteral("expireTime"), expireTime.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("acceptNum"), acceptNum);
    o.insert(QStringLiteral("disabled"), disabled);
    o.insert(QStringLiteral("createTime"), createTime.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("userId"), userId);
    o.insert(QStringLiteral("nickname"), json::orNull(nickname));
    o.insert(QStringLiteral("nicknameCode"), json::orNull(nicknameCode));
    o.insert(QStringLiteral("headPortrait"), json::orNull(headPortrait));
    o.insert(QStringLiteral("channelSonName"), json::orNull(channelSonName));
    o.insert(QStringLiteral("channelSonType"), json::orNull(channelSonType));
    return o;
}

ChannelInviteContent ChannelInviteContent::fromContent(const QString &content) {
    ChannelInviteContent c;
    const QJsonObject o = QJsonDocument::fromJson(content.toUtf8()).object();
    const auto text = [&o](const char *key) {
        const auto v = o.value(QLatin1String(key));
        return v.isString() ? v.toString() : QString();
    };
    c.channelIcon = text("channelIcon");
    c.channelName = text("channelName");
    c.channelUserNum = json::wholeNumber(o.value(QStringLiteral("channelUserNum"))).value_or(0);
    c.isJoin = o.value(QStringLiteral("isJoin")).toBool(false);
    c.inviteCode = text("inviteCode");
    const QString expire = text("expireTime");
    if (!expire.isEmpty()) {
        c.expireTime = QDateTime::fromString(expire, Qt::ISODateWithMs);
        if (!c.expireTime.isValid())
            c.expireTime = QDateTime::fromString(expire, Qt::ISODate);
    }
    return c;
}

} // namespace kivo
