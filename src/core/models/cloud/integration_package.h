#pragma once

#include "models/cloud/cloud_server_integration.h"
#include "models/cloud/like_record.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// What a rented server was deployed from.
struct IntegrationPackage {
    QString packageType; // "egg" or "integration"
    std::optional<CloudServerIntegration> cloudServerIntegration;
    std::optional<qint64> eggId;
    QString image;
    qint64 nestId = 0;
    std::optional<QString> integrationId;
    LikeRecord myLikeRecord;

    // Missing or null keys take their defaults; a value of another kind is a JsonError.
    static IntegrationPackage fromJson(const QJsonObject &json);
    // Leaves out the absent mod pack, egg id and mod-pack id.
    QJsonObject toJson() const;

    bool operator==(const IntegrationPackage &) const = default;
};

} // namespace kivo::cloud
