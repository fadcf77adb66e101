#pragma once

#include "models/channel/channel_role.h"
#include "models/channel/channel_role_permission.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelRole": a server's roles and what each role may do.
class ChannelRoleApi {
public:
    explicit ChannelRoleApi(ApiService &api);

    // The server's roles in reply order; a body that is not a list of records is a JsonError.
    QCoro::Task<QList<ChannelRole>> getChannelRoles(QString channelId);
    // Every role with its permissions grouped as the catalogue groups them, in reply order.
    QCoro::Task<QList<role_settings::RolePermissionDetail>> getRolePermissions(QString channelId);
    // Replaces the server's roles with the list: roles missing from it are deleted, roles with an id the
    // server does not know are created.
    QCoro::Task<void> saveRolePermissions(QString channelId, QList<role_settings::RolePermissionSaveRequest> roles);

private:
    ApiService &m_api;
};

} // namespace kivo
