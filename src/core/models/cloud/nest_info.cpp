#include "models/cloud/nest_info.h"

#include "models/cloud/tolerant_json.h"

namespace kivo::cloud {

NestInfo NestInfo::fromJson(const QJsonObject &json) {
    NestInfo n;
    n.id = tolerant::integer(json, QStringLiteral("id"));
    n.description = tolerant::text(json, QStringLiteral("description"));
    n.image = tolerant::text(json, QStringLiteral("image"));
    return n;
}

QJsonObject NestInfo::toJson() const {
    return {{QStringLiteral("id"), id}, {QStringLiteral("description"), description}, {QStringLiteral("image"), image}};
}

QString NestInfo::toString() const {
    return QStringLiteral("NestInfo(id: %1, description: %2)").arg(QString::number(id), description);
}

} // namespace kivo::cloud
