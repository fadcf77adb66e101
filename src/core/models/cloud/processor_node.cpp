#include "models/cloud/processor_node.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

ProcessorNode ProcessorNode::fromJson(const QJsonObject &json) {
    ProcessorNode node;
    node.id = json::requireInt(json, QStringLiteral("id"));
    node.name = json::requireString(json, QStringLiteral("name"));
    return node;
}

QJsonObject ProcessorNode::toJson() const { return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}}; }

} // namespace kivo::cloud
