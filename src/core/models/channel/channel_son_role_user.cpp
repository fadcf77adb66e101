#include "models/channel/channel_son_role_user.h"

#include "utils/json_reader.h"

namespace kivo {

ChannelSonRoleUser ChannelSonRoleUser::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("id")), json::requireString(json, QStringLiteral("userId")),
            json::requireString(json, QStringLiteral("nickname")),
            json::requireString(json, QStringLiteral("nicknameCode")),
            json::requireString(json, QStringLiteral("headPortrait"))};
}

ChannelSonRoleUser ChannelSonRoleUser::fromUser(const ChannelUserModel &user) {
    const QString userId = user.userId.value_or(QString());
    return {userId, userId, user.nickname.value_or(QString()), user.nicknameCode.value_or(QString()),
            user.headPortrait.value_or(QString())};
}

QJsonObject ChannelSonRoleUser::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("nickname"), nickname},
            {QStringLiteral("nicknameCode"), nicknameCode},
            {QStringLiteral("headPortrait"), headPortrait}};
}

ChannelSonRoleUserResult ChannelSonRoleUserResult::fromJson(const QJsonObject &json) {
    ChannelSonRoleUserResult result;
    result.list = json::recordList<ChannelSonRoleUser>(json.value(QStringLiteral("list")), QStringLiteral("list"));
    result.isNested = json::requireBool(json, QStringLiteral("isNested"));
    result.totalCount = json::requireTruncatedInt(json, QStringLiteral("totalCount"));
    result.totalPages = json::requireTruncatedInt(json, QStringLiteral("totalPages"));
    result.roleList = json::recordList<ChannelRole>(json.value(QStringLiteral("roleList")), QStringLiteral("roleList"));
    return result;
}

QJsonObject ChannelSonRoleUserResult::toJson() const {
    return {{QStringLiteral("list"), json::recordArray(list)},
            {QStringLiteral("isNested"), isNested},
            {QStringLiteral("totalCount"), totalCount},
            {QStringLiteral("totalPages"), totalPages},
            {QStringLiteral("roleList"), json::recordArray(roleList)}};
}

} // namespace kivo
