#include "api/cloud/eggs_api.h"

#include "api/cloud/cloud_reply.h"
#include "api/path_segment.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<QList<Egg>> EggsApi::getEggs(QString nestId) {
    const QJsonValue body = co_await m_api.get(QStringLiteral("/eggs/getEggs/") + pathSegment(m_api, nestId));
    co_return listOrEmpty<Egg>(body, QStringLiteral("部署包列表"));
}

} // namespace kivo::cloud
