#pragma once

#include "models/cloud/server_cycle.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/cloudServerCycle/": the purchase cycles.
class CloudServerCycleApi {
public:
    explicit CloudServerCycleApi(ApiService &api) : m_api(api) {}

    // A body that is no list gives no cycles; a cycle that does not read fails the call.
    QCoro::Task<QList<ServerCycle>> getCycleList();

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
