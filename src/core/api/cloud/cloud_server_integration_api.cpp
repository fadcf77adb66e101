#include "api/cloud/cloud_server_integration_api.h"

#include "api/cloud/cloud_reply.h"
#include "api/wallet/page_query.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<PaginationResult<Integration>>
CloudServerIntegrationApi::getIntegration(QString nestId, std::optional<QString> keyword, PaginationParams params) {
    QueryParams query = pageQuery(params);
    query.append({QStringLiteral("nestId"), nestId});
    if (keyword && !keyword->isEmpty())
        query.append({QStringLiteral("keyword"), *keyword});
    const QJsonValue body = co_await m_api.get(QStringLiteral("/cloudServerIntegration/getIntegration"), query);
    if (body.isBool() && !body.toBool())
        co_return PaginationResult<Integration>();
    co_return PaginationResult<Integration>::fromJson(replyObject(body, QStringLiteral("整合包列表")),
                                                      &Integration::fromJson);
}

} // namespace kivo::cloud
