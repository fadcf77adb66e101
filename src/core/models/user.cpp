#include "models/user.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

namespace kivo {

namespace {
QDateTime readTime(const QJsonObject &json, const QString &key) {
    const auto value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return QDateTime::currentDateTime();
    const auto time = json::optDateTime(json, key);
    if (!time.isValid())
        throw JsonError(QStringLiteral("字段 %1 不是有效的时间").arg(key));
    return time;
}
} // namespace

User User::fromJson(const QJsonObject &json) {
    User user;
    user.id = json::optString(json, QStringLiteral("id"));
    user.phone = json::optString(json, QStringLiteral("phone"));
    user.nickname = json::optString(json, QStringLiteral("nickname"));
    user.nicknameCode = json::optString(json, QStringLiteral("nicknameCode"));
    user.headPortrait = json::optString(json, QStringLiteral("headPortrait"));
    user.background = json::optString(json, QStringLiteral("background"));
    user.introduction = json::optString(json, QStringLiteral("introduction"));
    user.state = json::optString(json, QStringLiteral("state"));
    user.inviteCode = json::optString(json, QStringLiteral("inviteCode"));
    user.createTime = readTime(json, QStringLiteral("createTime"));
    user.updateTime = readTime(json, QStringLiteral("updateTime"));
    user.isOnline = json::optBool(json, QStringLiteral("isOnline"));
    return user;
}

QJsonObject User::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("phone"), phone},
            {QStringLiteral("nickname"), nickname},
            {QStringLiteral("nicknameCode"), nicknameCode},
            {QStringLiteral("headPortrait"), headPortrait},
            {QStringLiteral("background"), background},
            {QStringLiteral("introduction"), introduction},
            {QStringLiteral("state"), state},
            {QStringLiteral("inviteCode"), inviteCode},
            {QStringLiteral("createTime"), json::dateTimeValue(createTime)},
            {QStringLiteral("updateTime"), json::dateTimeValue(updateTime)},
            {QStringLiteral("isOnline"), isOnline}};
}

} // namespace kivo
