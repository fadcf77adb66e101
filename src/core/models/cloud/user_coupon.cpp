#include "models/cloud/user_coupon.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

UserCoupon UserCoupon::fromJson(const QJsonObject &json) {
    UserCoupon coupon;
    coupon.id = json::requireString(json, QStringLiteral("id"));
    coupon.validEnd = json::requireString(json, QStringLiteral("validEnd"));
    coupon.createTime = json::requireString(json, QStringLiteral("createTime"));
    coupon.title = json::requireString(json, QStringLiteral("title"));
    coupon.condition = json::requireString(json, QStringLiteral("condition"));
    coupon.discountAmount = json::requireString(json, QStringLiteral("discountAmount"));
    coupon.useRules = json::nullableString(json, QStringLiteral("useRules"));
    return coupon;
}

QJsonObject UserCoupon::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("validEnd"), validEnd},
            {QStringLiteral("createTime"), createTime},
            {QStringLiteral("title"), title},
            {QStringLiteral("condition"), condition},
            {QStringLiteral("discountAmount"), discountAmount},
            {QStringLiteral("useRules"), json::orNull(useRules)}};
}

} // namespace kivo::cloud
