#pragma once

#include "models/cloud/cloud_server_command_group.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/cloudServerCommandGroup/": a rented server's console shortcut commands.
class CloudServerCommandGroupApi {
public:
    explicit CloudServerCommandGroupApi(ApiService &api) : m_api(api) {}

    // The body must be a list of groups (a missing body fails); a group that does not read fails the
    // call.
    QCoro::Task<QList<CloudServerCommandGroup>> getCommandTree(QString serverId);

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
