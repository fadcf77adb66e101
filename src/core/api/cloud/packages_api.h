#pragma once

#include "models/cloud/server_package.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/cloudServerPackage/": the plans of a node and game.
class PackagesApi {
public:
    explicit PackagesApi(ApiService &api) : m_api(api) {}

    // A body that is no list gives no plans; a plan that does not read fails the call.
    QCoro::Task<QList<ServerPackage>> getPackages(QString nestId, qint64 nodeId);

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
