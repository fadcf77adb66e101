#include "models/user/user_info_response.h"

#include "services/api_exception.h"

#include <QJsonArray>

namespace kivo {

namespace {
QList<QJsonObject> requireObjects(const QJsonObject &json, const QString &key) {
    const auto value = json.value(key);
    if (!value.isArray())
        throw JsonError(QStringLiteral("字段 %1 类型错误，应为列表").arg(key));
    QList<QJsonObject> objects;
    for (const auto &item : value.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("字段 %1 的元素不是对象").arg(key));
        objects.append(item.toObject());
    }
    return objects;
}

template <typename T> QJsonArray toArray(const QList<T> &items) {
    QJsonArray array;
    for (const auto &item : items)
        array.append(item.toJson());
    return array;
}
} // namespace

UserInfoResponse UserInfoResponse::fromJson(const QJsonObject &json) {
    UserInfoResponse response;
    const auto user = json.value(QStringLiteral("userInfo"));
    if (!user.isObject())
        throw JsonError(QStringLiteral("字段 userInfo 类型错误，应为对象"));
    response.userInfo = User::fromJson(user.toObject());
    for (const auto &badge : requireObjects(json, QStringLiteral("badgeList")))
        response.badgeList.append(UserBadge::fromJson(badge));
    for (const auto &role : requireObjects(json, QStringLiteral("channelRoles")))
        response.channelRoles.append(ChannelRole::fromJson(role));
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
            {QStringLiteral("badgeList"), toArray(badgeList)},
            {QStringLiteral("channelRoles"), toArray(channelRoles)},
            {QStringLiteral("process"), process ? QJsonValue(process->toJson()) : QJsonValue(QJsonValue::Null)}};
}

} // namespace kivo
