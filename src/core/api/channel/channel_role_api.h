#pragma once

#include "models/channel/channel_role.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelRole": a server's roles.
class ChannelRoleApi {
public:
    explicit ChannelRoleApi(ApiService &api);

    // The server's roles in reply order; a body that is not a list of records is a JsonError.
    QCoro::Task<QList<ChannelRole>> getChannelRoles(QString channelId);

private:
    ApiService &m_api;
};

} // namespace kivo
