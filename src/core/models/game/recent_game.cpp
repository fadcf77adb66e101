#include "models/game/recent_game.h"

#include "utils/json_reader.h"

namespace kivo {

RecentGame RecentGame::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("gameId")), json::requireString(json, QStringLiteral("gameTitle")),
            json::requireString(json, QStringLiteral("icon")),
            json::requireString(json, QStringLiteral("gameClassId"))};
}

QJsonObject RecentGame::toJson() const {
    return {{QStringLiteral("gameId"), gameId},
            {QStringLiteral("gameTitle"), gameTitle},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("gameClassId"), gameClassId}};
}

GameInfo RecentGame::toGameInfo() const { return {gameId, gameTitle, icon, QString(), 0, 0}; }

} // namespace kivo
