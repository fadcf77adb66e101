#include "models/cloud/database_password.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

DatabasePassword DatabasePassword::fromJson(const QJsonObject &json) {
    return {json::optString(json, QStringLiteral("password"))};
}

QJsonObject DatabasePassword::toJson() const { return {{QStringLiteral("password"), password}}; }

} // namespace kivo::cloud
