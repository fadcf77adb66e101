#include "models/cloud/integration_package.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

IntegrationPackage IntegrationPackage::fromJson(const QJsonObject &json) {
    IntegrationPackage package;
    package.packageType = json::optString(json, QStringLiteral("packageType"));
    const QString packKey = QStringLiteral("cloudServerIntegration");
    if (const QJsonValue pack = json.value(packKey); !pack.isUndefined() && !pack.isNull())
        package.cloudServerIntegration = CloudServerIntegration::fromJson(json::optObject(json, packKey));
    package.eggId = json::nullableInt(json, QStringLiteral("eggId"));
    package.image = json::optString(json, QStringLiteral("image"));
    package.nestId = json::optInt(json, QStringLiteral("nestId"));
    package.integrationId = json::nullableString(json, QStringLiteral("integrationId"));
    package.myLikeRecord = LikeRecord::fromJson(json::optObject(json, QStringLiteral("myLikeRecord")));
    return package;
}

QJsonObject IntegrationPackage::toJson() const {
    QJsonObject out{{QStringLiteral("packageType"), packageType},
                    {QStringLiteral("image"), image},
                    {QStringLiteral("nestId"), nestId},
                    {QStringLiteral("myLikeRecord"), myLikeRecord.toJson()}};
    if (cloudServerIntegration)
        out.insert(QStringLiteral("cloudServerIntegration"), cloudServerIntegration->toJson());
    if (eggId)
        out.insert(QStringLiteral("eggId"), *eggId);
    if (integrationId)
        out.insert(QStringLiteral("integrationId"), *integrationId);
    return out;
}

} // namespace kivo::cloud
