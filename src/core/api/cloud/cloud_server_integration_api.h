#pragma once

#include "models/cloud/integration.h"
#include "models/pagination.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/cloudServerIntegration/": the mod packs of a game.
class CloudServerIntegrationApi {
public:
    explicit CloudServerIntegrationApi(ApiService &api) : m_api(api) {}

    // One page; an empty keyword is not sent, one of blanks is. A body of false is the empty page;
    // any other body that is no object (a missing body included) fails, as does a pack that does not
    // read.
    QCoro::Task<PaginationResult<Integration>> getIntegration(QString nestId, std::optional<QString> keyword,
                                                              PaginationParams params);

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
