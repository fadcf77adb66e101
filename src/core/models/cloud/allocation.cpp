#include "models/cloud/allocation.h"

#include "models/cloud/tolerant_json.h"

namespace kivo::cloud {

Allocation Allocation::fromJson(const QJsonObject &json) {
    Allocation a;
    a.id = tolerant::integer(json, QStringLiteral("id"));
    a.ip = tolerant::text(json, QStringLiteral("ip"));
    a.ipAlias = tolerant::text(json, QStringLiteral("ipAlias"));
    a.port = tolerant::integer(json, QStringLiteral("port"));
    a.serverId = tolerant::text(json, QStringLiteral("serverId"));
    return a;
}

QJsonObject Allocation::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("ip"), ip},
            {QStringLiteral("ipAlias"), ipAlias},
            {QStringLiteral("port"), port},
            {QStringLiteral("serverId"), serverId}};
}

QString Allocation::toString() const {
    return QStringLiteral("Allocation(ipAlias: %1, port: %2)").arg(ipAlias, QString::number(port));
}

} // namespace kivo::cloud
