#include "models/channel/channel_user.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <algorithm>
#include <limits>

namespace kivo {

namespace {

QJsonObject requireObject(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    if (!value.isObject())
        throw JsonError(QStringLiteral("字段 %1 类型错误，应为对象").arg(key));
    return value.toObject();
}

int countOf(const QJsonObject &json, const QString &key) {
    const qint64 value = json::requireTruncatedInt(json, key);
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

ChannelUserInfo ChannelUserInfo::fromJson(const QJsonObject &json) {
    ChannelUserInfo info;
    info.id = json::requireString(json, QStringLiteral("id"));
    info.nickname = json::nullableString(json, QStringLiteral("nickname"));
    info.nicknameCode = json::nullableString(json, QStringLiteral("nicknameCode"));
    info.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    return info;
}

QJsonObject ChannelUserInfo::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("nickname"), json::orNull(nickname)},
                       {QStringLiteral("nicknameCode"), json::orNull(nicknameCode)},
                       {QStringLiteral("headPortrait"), headPortrait}};
}

ChannelUserRole ChannelUserRole::fromJson(const QJsonObject &json) {
    ChannelUserRole role;
    role.id = json::requireString(json, QStringLiteral("id"));
    role.channelUserId = json::nullableString(json, QStringLiteral("channelUserId"));
    role.roleId = json::nullableString(json, QStringLiteral("roleId"));
    const QJsonObject summary = requireObject(json, QStringLiteral("channelRole"));
    role.channelRole.id = json::requireString(summary, QStringLiteral("id"));
    role.channelRole.roleName = json::nullableString(summary, QStringLiteral("roleName"));
    role.channelRole.roleMark = json::nullableString(summary, QStringLiteral("roleMark"));
    return role;
}

QJsonObject ChannelUserRole::toJson() const {
    const QJsonObject summary{{QStringLiteral("id"), channelRole.id},
                              {QStringLiteral("roleName"), json::orNull(channelRole.roleName)},
                              {QStringLiteral("roleMark"), json::orNull(channelRole.roleMark)}};
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("channelUserId"), json::orNull(channelUserId)},
                       {QStringLiteral("roleId"), json::orNull(roleId)},
                       {QStringLiteral("channelRole"), summary}};
}

ChannelUser ChannelUser::fromJson(const QJsonObject &json) {
    ChannelUser member;
    member.id = json::requireString(json, QStringLiteral("id"));
    member.channelId = json::nullableString(json, QStringLiteral("channelId"));
    member.userId = json::nullableString(json, QStringLiteral("userId"));
    member.isCreate = json::requireBool(json, QStringLiteral("isCreate"));
    member.user = ChannelUserInfo::fromJson(requireObject(json, QStringLiteral("user")));
    member.channelUserRoles = json::recordList<ChannelUserRole>(json.value(QStringLiteral("channelUserRoles")),
                                                                QStringLiteral("channelUserRoles"));
    member.online = json::requireBool(json, QStringLiteral("online"));
    member.channelUserProcess = json::nullableString(json, QStringLiteral("channelUserProcess"));
    return member;
}

QJsonObject ChannelUser::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("channelId"), json::orNull(channelId)},
                       {QStringLiteral("userId"), json::orNull(userId)},
                       {QStringLiteral("isCreate"), isCreate},
                       {QStringLiteral("user"), user.toJson()},
                       {QStringLiteral("channelUserRoles"), json::recordArray(channelUserRoles)},
                       {QStringLiteral("online"), online},
                       {QStringLiteral("channelUserProcess"), json::orNull(channelUserProcess)}};
}

ChannelUserResponse ChannelUserResponse::fromJson(const QJsonObject &json) {
    ChannelUserResponse page;
    page.list = json::recordList<ChannelUser>(json.value(QStringLiteral("list")), QStringLiteral("list"));
    page.isNested = json::requireBool(json, QStringLiteral("isNested"));
    page.totalCount = countOf(json, QStringLiteral("totalCount"));
    page.totalPages = countOf(json, QStringLiteral("totalPages"));
    return page;
}

QJsonObject ChannelUserResponse::toJson() const {
    return QJsonObject{{QStringLiteral("list"), json::recordArray(list)},
                       {QStringLiteral("isNested"), isNested},
                       {QStringLiteral("totalCount"), totalCount},
                       {QStringLiteral("totalPages"), totalPages}};
}

} // namespace kivo
