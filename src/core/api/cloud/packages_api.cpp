#include "api/cloud/packages_api.h"

#include "api/cloud/cloud_reply.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<QList<ServerPackage>> PackagesApi::getPackages(QString nestId, qint64 nodeId) {
    const QueryParams query{{QStringLiteral("nodeId"), nodeId}, {QStringLiteral("nestId"), nestId}};
    const QJsonValue body = co_await m_api.get(QStringLiteral("/cloudServerPackage/getPackages"), query);
    co_return listOrEmpty<ServerPackage>(body, QStringLiteral("套餐列表"));
}

} // namespace kivo::cloud
