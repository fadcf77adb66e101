#include "models/cloud/egg.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

Egg Egg::fromJson(const QJsonObject &json) {
    Egg egg;
    egg.id = json::requireInt(json, QStringLiteral("id"));
    egg.author = json::requireString(json, QStringLiteral("author"));
    egg.name = json::requireString(json, QStringLiteral("name"));
    egg.description = json::requireString(json, QStringLiteral("description"));
    egg.background = json::requireString(json, QStringLiteral("background"));
    return egg;
}

QJsonObject Egg::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("author"), author},
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), description},
            {QStringLiteral("background"), background}};
}

} // namespace kivo::cloud
