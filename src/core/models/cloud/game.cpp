#include "models/cloud/game.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

Game Game::fromJson(const QJsonObject &json) {
    Game game;
    game.id = json::requireInt(json, QStringLiteral("id"));
    game.name = json::requireString(json, QStringLiteral("name"));
    game.description = json::requireString(json, QStringLiteral("description"));
    game.image = json::requireString(json, QStringLiteral("image"));
    return game;
}

QJsonObject Game::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), description},
            {QStringLiteral("image"), image}};
}

} // namespace kivo::cloud
