#pragma once

#include "models/game/carousel_game_item.h"
#include "models/game/game_info.h"

#include <QJsonObject>
#include <QString>

namespace kivo {

// A game as the catalogue lists it (hot games, a class's games, search results).
struct HotGame {
    QString id;
    QString title;
    QString icon;         // card picture
    QString background;   // wide carousel picture
    QString summary;      // slogan under the title in the carousel
    QString introduction; // description on game cards
    QString gameClassId;
    qint64 hot = 0;        // heat number
    qint64 nowPlayNum = 0; // players online now

    static HotGame fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    GameInfo toGameInfo() const;
    CarouselGameItem toCarouselItem() const;
};

} // namespace kivo
