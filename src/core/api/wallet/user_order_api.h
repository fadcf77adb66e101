#pragma once

#include "models/pagination.h"
#include "models/wallet/user_order.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// The member's orders, page by page.
class UserOrderApi {
public:
    explicit UserOrderApi(ApiService &api) : m_api(api) {}

    // "state" is sent only when given and not empty; a body that is not an object fails.
    QCoro::Task<PaginationResult<UserOrder>> getUserOrderPage(PaginationParams params,
                                                              std::optional<QString> state = std::nullopt);

private:
    ApiService &m_api;
};

} // namespace kivo
