#include "models/cloud/database_host.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

DatabaseHost DatabaseHost::fromJson(const QJsonObject &json) {
    return {json::optString(json, QStringLiteral("address")), json::optInt(json, QStringLiteral("port"))};
}

QJsonObject DatabaseHost::toJson() const {
    return {{QStringLiteral("address"), address}, {QStringLiteral("port"), port}};
}

QString DatabaseHost::fullAddress() const { return address + QLatin1Char(':') + QString::number(port); }

} // namespace kivo::cloud
