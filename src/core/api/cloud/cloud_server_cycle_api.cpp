#include "api/cloud/cloud_server_cycle_api.h"

#include "api/cloud/cloud_reply.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<QList<ServerCycle>> CloudServerCycleApi::getCycleList() {
    const QJsonValue body = co_await m_api.get(QStringLiteral("/cloudServerCycle/getCycleList"));
    co_return listOrEmpty<ServerCycle>(body, QStringLiteral("周期列表"));
}

} // namespace kivo::cloud
