#pragma once

#include "models/cloud/processor_node.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/nodes/": the hardware pools on offer.
class NodesApi {
public:
    explicit NodesApi(ApiService &api) : m_api(api) {}

    // isUpgrade: the pools an upgrade may move within, else those a purchase may choose. A body that
    // is no list gives no nodes; a node that does not read fails the call.
    QCoro::Task<QList<ProcessorNode>> getNodes(bool isUpgrade);

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
