#include "api/cloud/nodes_api.h"

#include "api/cloud/cloud_reply.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<QList<ProcessorNode>> NodesApi::getNodes(bool isUpgrade) {
    const QueryParams query{{QStringLiteral("isUpgrade"), isUpgrade}};
    const QJsonValue body = co_await m_api.get(QStringLiteral("/nodes/getNodes"), query);
    co_return listOrEmpty<ProcessorNode>(body, QStringLiteral("节点列表"));
}

} // namespace kivo::cloud
