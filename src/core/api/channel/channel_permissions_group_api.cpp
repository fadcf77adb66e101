#include "api/channel/channel_permissions_group_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonArray>

namespace kivo {

ChannelPermissionsGroupApi::ChannelPermissionsGroupApi(ApiService &api) : m_api(api) {}

QCoro::Task<QList<ChannelPermissionsGroupSimpleModel>> ChannelPermissionsGroupApi::getPermissionsByGroup() {
    const QJsonValue body = co_await m_api.get(QStringLiteral("/channelPermissionsGroup/getPermissionsByGroup"));
    if (!body.isArray())
        throw JsonError(QStringLiteral("权限目录格式错误"));
    QList<ChannelPermissionsGroupSimpleModel> groups;
    for (const auto &item : body.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("权限目录格式错误"));
        groups.append(ChannelPermissionsGroupSimpleModel::fromJson(item.toObject()));
    }
    co_return groups;
}

} // namespace kivo
