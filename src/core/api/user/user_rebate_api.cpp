#include "api/user/user_rebate_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

namespace kivo {

QCoro::Task<PaginationResult<UserRebateRecord>> UserRebateApi::getRebatePage(PaginationParams page) {
    const QueryParams query{{QStringLiteral("currentPage"), page.currentPage},
                            {QStringLiteral("pageSize"), page.pageSize}};
    auto call = m_api.get(QStringLiteral("/userRebate/rebatePage"), query);
    const QJsonValue body = co_await call;
    if (body.isNull() || body.isUndefined())
        co_return PaginationResult<UserRebateRecord>{};
    if (!body.isObject())
        throw PayloadError(QStringLiteral("返利记录的响应格式错误"));
    co_return PaginationResult<UserRebateRecord>::fromJson(body.toObject(), &UserRebateRecord::fromJson);
}

} // namespace kivo
