#include "api/channel/channel_role_api.h"

#include "api/channel/channel_request.h"
#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonArray>

namespace kivo {

ChannelRoleApi::ChannelRoleApi(ApiService &api) : m_api(api) {}

QCoro::Task<QList<ChannelRole>> ChannelRoleApi::getChannelRoles(QString channelId) {
    auto request =
        m_api.get(QStringLiteral("/channelRole/getChannelRoles/") + channel_request::segment(m_api, channelId));
    const QJsonValue body = co_await request;
    if (!body.isArray())
        throw JsonError(QStringLiteral("角色列表格式错误"));
    QList<ChannelRole> roles;
    for (const auto &item : body.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("角色列表格式错误"));
        roles.append(ChannelRole::fromJson(item.toObject()));
    }
    co_return roles;
}

QCoro::Task<QList<role_settings::RolePermissionDetail>> ChannelRoleApi::getRolePermissions(QString channelId) {
    auto request =
        m_api.get(QStringLiteral("/channelRole/getRolePermissions/") + channel_request::segment(m_api, channelId));
    const QJsonValue body = co_await request;
    if (!body.isArray())
        throw JsonError(QStringLiteral("角色权限格式错误"));
    QList<role_settings::RolePermissionDetail> roles;
    for (const auto &item : body.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("角色权限格式错误"));
        roles.append(role_settings::RolePermissionDetail::fromJson(item.toObject()));
    }
    co_return roles;
}

QCoro::Task<void> ChannelRoleApi::saveRolePermissions(QString channelId,
                                                      QList<role_settings::RolePermissionSaveRequest> roles) {
    QJsonArray body;
    for (const auto &role : roles)
        body.append(role.toJson());
    auto request = m_api.post(
        QStringLiteral("/channelRole/saveRolePermissions/") + channel_request::segment(m_api, channelId), body);
    co_await request;
}

} // namespace kivo
