#include "models/cloud/game_config_option.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

GameConfigOption GameConfigOption::fromJson(const QJsonObject &json) {
    return {json::optString(json, QStringLiteral("key")), json::optString(json, QStringLiteral("value"))};
}

QJsonObject GameConfigOption::toJson() const {
    return {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
}

} // namespace kivo::cloud
