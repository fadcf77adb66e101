#pragma once

#include "models/cloud/form_fields.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// A renewal request.
struct ServerRenewForm {
    QString serverId;
    QString serverCycleId;
    int buyNum = 1;
    std::optional<QString> userCouponId;
    QString payType = QStringLiteral("WeChat");

    // An empty coupon is not sent.
    FormFields fields() const;
    QJsonObject toJson() const { return toJsonObject(fields()); }

    bool operator==(const ServerRenewForm &) const = default;
};

} // namespace kivo::cloud
