#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/cloudServerIntegrationLike/". The calls carry no state: the same call gives and
// withdraws the member's like (or dislike). The id in the path is that of the member's server: the platform
// finds the mod pack through the server that runs it.
class CloudServerIntegrationLikeApi {
public:
    explicit CloudServerIntegrationLikeApi(ApiService &api) : m_api(api) {}

    QCoro::Task<void> doLike(QString integrationId);
    QCoro::Task<void> doStep(QString integrationId);

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
