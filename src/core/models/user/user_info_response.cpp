#include "models/user/user_info_response.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

UserInfoResponse UserInfoResponse::fromJson(const QJsonObject &json) {
    UserInfoResponse response;
    const auto user = json.value(QStringLiteral("userInfo"));
    if (!user.isObject())
        throw JsonError(QStringLiteral("字段 userInfo 类型错误，应为对象"));
    response.userInfo = User::fromJson(user.toObject());
    response.badgeList =
        json::recordList<UserBadge>(json.value(QStringLiteral("badgeList")), QStringLiteral("badgeList"));
    response.channelRoles =
        json::recordList<ChannelRole>(json.value(QStringLiteral("channelRoles")), QStringLiteral("channelRoles"));
    const auto process = json.value(QStringLiteral("process"));
    if (!process.isUndefined() && !process.isNull()) {
        if (!process.isObject())
            throw JsonError(QStringLiteral("字段 process 类型错误，应为对象"));
        response.process = Process::fromJson(process.toObject());
    }
    return response;
}

QJsonObject UserInfoResponse::toJson() const {
    return {{QStringLiteral("userInfo"), userInfo.toJson()},
            {QStringLiteral("badgeList"), json::recordArray(badgeList)},
            {QStringLiteral("channelRoles"), json::recordArray(channelRoles)},
            {QStringLiteral("process"), process ? QJsonValue(process->toJson()) : QJsonValue(QJsonValue::Null)}};
}

} // namespace kivo
