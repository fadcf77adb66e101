#pragma once

#include "models/cloud/form_fields.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// A purchase request; changed by copying.
struct ServerPurchaseForm {
    QString nestId; // fixed for the life of the form
    QString serverName;
    QString serverPackageId;
    QString packageType; // "egg" or "integration"
    std::optional<QString> eggId;
    std::optional<QString> integrationId;
    QString serverCycleId;
    int buyNum = 1;
    int autoRenew = 0; // 1 = renew automatically
    std::optional<QString> userCouponId;
    QString payType = QStringLiteral("WeChat");

    // What a copy replaces. A field left out keeps its value, except the coupon: a copy keeps it only
    // when it is passed again, so any other change clears a chosen coupon.
    struct Changes {
        std::optional<QString> serverName;
        std::optional<QString> serverPackageId;
        std::optional<QString> packageType;
        std::optional<QString> eggId;
        std::optional<QString> integrationId;
        std::optional<QString> serverCycleId;
        std::optional<int> buyNum;
        std::optional<int> autoRenew;
        std::optional<QString> userCouponId;
        std::optional<QString> payType;
    };
    ServerPurchaseForm copyWith(const Changes &changes = {}) const;

    // Only the id of the chosen package kind is sent (an empty one too); an empty coupon is not.
    FormFields fields() const;
    QJsonObject toJson() const { return toJsonObject(fields()); }

    bool operator==(const ServerPurchaseForm &) const = default;
};

} // namespace kivo::cloud
