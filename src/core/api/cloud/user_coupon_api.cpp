#include "api/cloud/user_coupon_api.h"

#include "api/cloud/cloud_reply.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<QList<UserCoupon>> UserCouponApi::getCoupons() {
    const QJsonValue body = co_await m_api.get(QStringLiteral("/userCoupon/getCoupons"));
    co_return listOrEmpty<UserCoupon>(body, QStringLiteral("优惠券列表"));
}

} // namespace kivo::cloud
