#include "models/game/hot_game.h"

#include "utils/json_reader.h"

namespace kivo {

HotGame HotGame::fromJson(const QJsonObject &json) {
    HotGame game;
    game.id = json::requireString(json, QStringLiteral("id"));
    game.title = json::requireString(json, QStringLiteral("title"));
    game.icon = json::requireString(json, QStringLiteral("icon"));
    game.background = json::requireString(json, QStringLiteral("background"));
    game.summary = json::requireString(json, QStringLiteral("summary"));
    game.introduction = json::requireString(json, QStringLiteral("introduction"));
    game.gameClassId = json::requireString(json, QStringLiteral("gameClassId"));
    game.hot = json::wholeNumber(json.value(QStringLiteral("hot"))).value_or(0);
    game.nowPlayNum = json::wholeNumber(json.value(QStringLiteral("nowPlayNum"))).value_or(0);
    return game;
}

QJsonObject HotGame::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("icon"), icon},
                       {QStringLiteral("background"), background},
                       {QStringLiteral("summary"), summary},
                       {QStringLiteral("introduction"), introduction},
                       {QStringLiteral("gameClassId"), gameClassId},
                       {QStringLiteral("hot"), hot},
                       {QStringLiteral("nowPlayNum"), nowPlayNum}};
}

GameInfo HotGame::toGameInfo() const { return {id, title, icon, introduction, nowPlayNum, hot}; }

CarouselGameItem HotGame::toCarouselItem() const { return {id, title, summary, background, gameClassId}; }

} // namespace kivo
