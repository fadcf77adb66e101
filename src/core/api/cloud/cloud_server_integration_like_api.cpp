#include "api/cloud/cloud_server_integration_like_api.h"

#include "api/cloud/cloud_reply.h"
#include "api/path_segment.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<void> CloudServerIntegrationLikeApi::doLike(QString integrationId) {
    co_await m_api.post(QStringLiteral("/cloudServerIntegrationLike/doLike/") + pathSegment(m_api, integrationId));
}

QCoro::Task<void> CloudServerIntegrationLikeApi::doStep(QString integrationId) {
    co_await m_api.post(QStringLiteral("/cloudServerIntegrationLike/doStep/") + pathSegment(m_api, integrationId));
}

} // namespace kivo::cloud
