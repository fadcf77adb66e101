#pragma once

#include "models/channel/channel_permissions_group_simple.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelPermissionsGroup": the permission catalogue that roles are granted from.
class ChannelPermissionsGroupApi {
public:
    explicit ChannelPermissionsGroupApi(ApiService &api);

    // The catalogue's groups in reply order; a body that is not a list of records is a JsonError.
    QCoro::Task<QList<ChannelPermissionsGroupSimpleModel>> getPermissionsByGroup();

private:
    ApiService &m_api;
};

} // namespace kivo
