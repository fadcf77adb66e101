#pragma once

#include <QList>
#include <QRectF>

namespace kivo {

// The games grid: as many columns as keep a tile at least 200 px wide with 10 px gaps, tiles sharing the
// width equally, rows 10 px apart, each tile as high as its width divided by 0.78.
struct GameGridMetrics {
    static constexpr qreal kMinTileWidth = 200;
    static constexpr qreal kGap = 10;
    static constexpr qreal kAspect = 0.78;

    int columns = 1;
    qreal tileWidth = 0;
    qreal tileHeight = 0;

    static GameGridMetrics forWidth(int width);
    // Height of `count` tiles laid out in `width`.
    static int heightFor(int width, int count);
    // The tile rectangles of `count` tiles, left to right and top to bottom.
    static QList<QRectF> tiles(int width, int count);
};

} // namespace kivo
