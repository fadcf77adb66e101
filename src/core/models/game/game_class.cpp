#include "models/game/game_class.h"

#include "utils/json_reader.h"

namespace kivo {

GameClass GameClass::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("id")), json::requireString(json, QStringLiteral("name"))};
}

QJsonObject GameClass::toJson() const { return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}}; }

} // namespace kivo
