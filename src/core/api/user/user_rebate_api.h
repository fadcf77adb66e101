#pragma once

#include "models/pagination.h"
#include "models/user/user_rebate_record.h"

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// The member's rebate records. Made per use; failures are ApiService's.
class UserRebateApi {
public:
    explicit UserRebateApi(ApiService &api) : m_api(api) {}

    // A reply without a body is an empty last page.
    QCoro::Task<PaginationResult<UserRebateRecord>> getRebatePage(PaginationParams page);

private:
    ApiService &m_api;
};

} // namespace kivo
