#include "models/user/user_info_response.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

namespace kivo {

namespace {
QJsonArray requireArray(const QJsonObject &json, const QString &key) {
    const auto value = json.value(key);
    if (!value.isArray())
        throw JsonError(QStringLiteral("字段 %1 类型错误，应为列表").arg(key));
    return value.toArray();
}
} // namespace

UserInfoResponse UserInfoResponse::fromJson(const QJsonObject &json) {
    UserInfoResponse response;
    const auto user = json.value(QStringLiteral("userInfo"));
    if (!user.isObject())
        throw JsonError(QStringLiteral("字段 userInfo 类型错误，应为对象"));
    response.userInfo = User::fromJson(user.toObject());
    response.badgeList = requireArray(json, QStringLiteral("badgeList"));
    response.channelRoles = requireArray(json, QStringLiteral("channelRoles"));
    const auto process = json.value(QStringLiteral("process"));
    if (!process.isUndefined() && !process.isNull())
        response.process = json::optObject(json, QStringLiteral("process"));
    return response;
}

QJsonObject UserInfoResponse::toJson() const {
    return {{QStringLiteral("userInfo"), userInfo.toJson()},
            {QStringLiteral("badgeList"), badgeList},
            {QStringLiteral("channelRoles"), channelRoles},
            {QStringLiteral("process"), process ? QJsonValue(*process) : QJsonValue(QJsonValue::Null)}};
}

} // namespace kivo
