#include "models/game/game_node.h"

#include "utils/json_reader.h"

namespace kivo {

GameNode GameNode::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("id")), json::requireString(json, QStringLiteral("ip"))};
}

QJsonObject GameNode::toJson() const { return {{QStringLiteral("id"), id}, {QStringLiteral("ip"), ip}}; }

} // namespace kivo
