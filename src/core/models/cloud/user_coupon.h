#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// A coupon the member holds.
struct UserCoupon {
    QString id; // sent as "userCouponId"
    QString validEnd;
    QString createTime;
    QString title;
    QString condition;               // the spending threshold; "nothing" means none
    QString discountAmount;          // decimal text
    std::optional<QString> useRules; // HTML

    // Every text but useRules is required; JsonError otherwise.
    static UserCoupon fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const UserCoupon &) const = default;
};

} // namespace kivo::cloud
