#include "api/wallet/user_order_api.h"

#include "api/wallet/page_query.h"
#include "services/api_service.h"

namespace kivo {

QCoro::Task<PaginationResult<UserOrder>> UserOrderApi::getUserOrderPage(PaginationParams params,
                                                                        std::optional<QString> state) {
    QueryParams query = pageQuery(params);
    if (state && !state->isEmpty())
        query.append({QStringLiteral("state"), *state});
    auto request = m_api.get(QStringLiteral("/userOrder/userOrderPage"), query);
    const QJsonValue body = co_await request;
    if (!body.isObject())
        throw JsonError(QStringLiteral("订单列表格式错误"));
    co_return PaginationResult<UserOrder>::fromJson(body.toObject(), &UserOrder::fromJson);
}

} // namespace kivo
