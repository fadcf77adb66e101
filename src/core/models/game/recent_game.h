#pragma once

#include "models/game/game_info.h"

#include <QJsonObject>
#include <QString>

namespace kivo {

// A game the signed-in member played recently.
struct RecentGame {
    QString gameId;
    QString gameTitle;
    QString icon; // card picture
    QString gameClassId;

    static RecentGame fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    GameInfo toGameInfo() const;
};

} // namespace kivo
