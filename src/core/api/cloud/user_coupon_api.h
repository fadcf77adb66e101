#pragma once

#include "models/cloud/user_coupon.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/userCoupon/": the member's coupons.
class UserCouponApi {
public:
    explicit UserCouponApi(ApiService &api) : m_api(api) {}

    // A body that is no list gives no coupons; a coupon that does not read fails the list.
    QCoro::Task<QList<UserCoupon>> getCoupons();

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
