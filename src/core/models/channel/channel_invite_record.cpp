#include "models/channel/channel_invite_record.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

namespace kivo {

namespace {

QDateTime nullableDateTime(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    return json::requireDateTime(json, key);
}

} // namespace

bool ChannelInviteRecord::isInChannelFromJson(const QJsonValue &value) {
    if (value.isBool())
        return value.toBool();
    return value.isDouble() && value.toDouble() == 1.0;
}

ChannelInviteRecord ChannelInviteRecord::fromJson(const QJsonObject &json) {
    ChannelInviteRecord record;
    record.id = json::requireString(json, QStringLiteral("id"));
    record.userId = json::requireString(json, QStringLiteral("userId"));
    record.nickname = json::nullableString(json, QStringLiteral("nickname"));
    record.nicknameCode = json::nullableString(json, QStringLiteral("nicknameCode"));
    record.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    record.activeTime = nullableDateTime(json, QStringLiteral("activeTime"));
    record.joinTime = json::requireDateTime(json, QStringLiteral("joinTime"));
    record.isInChannel = isInChannelFromJson(json.value(QStringLiteral("isInChannel")));
    record.isOnline = json::nullableBool(json, QStringLiteral("isOnline")).value_or(false);
    return record;
}

QJsonObject ChannelInviteRecord::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("nickname"), json::orNull(nickname)},
            {QStringLiteral("nicknameCode"), json::orNull(nicknameCode)},
            {QStringLiteral("headPortrait"), headPortrait},
            {QStringLiteral("activeTime"), json::dateTimeValue(activeTime)},
            {QStringLiteral("joinTime"), json::dateTimeValue(joinTime)},
            {QStringLiteral("isInChannel"), isInChannel},
            {QStringLiteral("isOnline"), isOnline}};
}

} // namespace kivo
