#pragma once

#include "models/cloud/form_fields.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// An upgrade request; the field names are its JSON keys.
struct ServerUpgradeParam {
    QString serverId;
    QString targetCpu;    // cores, the number as text
    QString targetMemory; // GB, the number as text
    int targetDisk = 0;   // GB
    int targetPort = 0;
    int targetBackups = 0;
    int targetDb = 0;
    std::optional<QString> userCouponId;
    QString payType = QStringLiteral("WeChat");

    // An empty coupon is not sent.
    FormFields fields() const;
    QJsonObject toJson() const { return toJsonObject(fields()); }

    bool operator==(const ServerUpgradeParam &) const = default;
};

size_t qHash(const ServerUpgradeParam &param, size_t seed = 0);

} // namespace kivo::cloud
