#include "models/channel/channel_user_setting.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

namespace kivo::member_settings {

namespace {

QJsonObject requireObject(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    if (!value.isObject())
        throw JsonError(key + QStringLiteral(" 不是对象"));
    return value.toObject();
}

int requireCount(const QJsonObject &json, const QString &key) { return int(json::requireTruncatedInt(json, key)); }

} // namespace

UserInfo UserInfo::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("id")), json::nullableString(json, QStringLiteral("nickname")),
            json::nullableString(json, QStringLiteral("nicknameCode")),
            json::nullableString(json, QStringLiteral("headPortrait")),
            json::requireBool(json, QStringLiteral("online"))};
}

QJsonObject UserInfo::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("nickname"), json::orNull(nickname)},
            {QStringLiteral("nicknameCode"), json::orNull(nicknameCode)},
            {QStringLiteral("headPortrait"), json::orNull(headPortrait)},
            {QStringLiteral("online"), online}};
}

ChannelUserRole ChannelUserRole::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("id")), json::requireString(json, QStringLiteral("channelUserId")),
            json::requireString(json, QStringLiteral("roleId")),
            ChannelRole::fromJson(requireObject(json, QStringLiteral("channelRole")))};
}

QJsonObject ChannelUserRole::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("channelUserId"), channelUserId},
            {QStringLiteral("roleId"), roleId},
            {QStringLiteral("channelRole"), channelRole.toJson()}};
}

ChannelUserSetting ChannelUserSetting::fromJson(const QJsonObject &json) {
    ChannelUserSetting member;
    member.id = json::requireString(json, QStringLiteral("id"));
    member.channelId = json::requireString(json, QStringLiteral("channelId"));
    member.userId = json::requireString(json, QStringLiteral("userId"));
    member.activeTime = json::nullableString(json, QStringLiteral("activeTime"));
    member.createTime = json::requireString(json, QStringLiteral("createTime"));
    member.user = UserInfo::fromJson(requireObject(json, QStringLiteral("user")));
    member.channelUserRoles = json::recordList<ChannelUserRole>(json.value(QStringLiteral("channelUserRoles")),
                                                                QStringLiteral("channelUserRoles"));
    return member;
}

QJsonObject ChannelUserSetting::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("channelId"), channelId},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("activeTime"), json::orNull(activeTime)},
            {QStringLiteral("createTime"), createTime},
            {QStringLiteral("user"), user.toJson()},
            {QStringLiteral("channelUserRoles"), json::recordArray(channelUserRoles)}};
}

ChannelUserSettingResponse ChannelUserSettingResponse::fromJson(const QJsonObject &json) {
    ChannelUserSettingResponse page;
    page.isNested = json::requireBool(json, QStringLiteral("isNested"));
    page.totalCount = requireCount(json, QStringLiteral("totalCount"));
    page.totalPages = requireCount(json, QStringLiteral("totalPages"));
    page.list = json::recordList<ChannelUserSetting>(json.value(QStringLiteral("list")), QStringLiteral("list"));
    return page;
}

QJsonObject ChannelUserSettingResponse::toJson() const {
    return {{QStringLiteral("isNested"), isNested},
            {QStringLiteral("totalCount"), totalCount},
            {QStringLiteral("totalPages"), totalPages},
            {QStringLiteral("list"), json::recordArray(list)}};
}

} // namespace kivo::member_settings
