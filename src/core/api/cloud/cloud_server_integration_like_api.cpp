#include "api/cloud/cloud_server_integration_like_api.h"

#include "api/cloud/cloud_reply.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<void> CloudServerIntegrationLikeApi::doLike(QString integrationId) {
    co_await m_api.post(QStringLiteral("/cloudServerIntegrationLike/doLike/") + idSegment(integrationId));
}

QCoro::Task<void> CloudServerIntegrationLikeApi::doStep(QString integrationId) {
    co_await m_api.post(QStringLiteral("/cloudServerIntegrationLike/doStep/") + idSegment(integrationId));
}

} // namespace kivo::cloud
