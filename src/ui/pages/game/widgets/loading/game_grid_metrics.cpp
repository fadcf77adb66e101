#include "pages/game/widgets/loading/game_grid_metrics.h"

#include <QtMath>

namespace kivo {

GameGridMetrics GameGridMetrics::forWidth(int width) {
    GameGridMetrics m;
    const qreal w = qMax(0, width);
    m.columns = qMax(1, int(qFloor((w + kGap) / (kMinTileWidth + kGap))));
    m.tileWidth = qMax<qreal>(0, (w - kGap * (m.columns - 1)) / m.columns);
    m.tileHeight = m.tileWidth / kAspect;
    return m;
}

int GameGridMetrics::heightFor(int width, int count) {
    if (count <= 0)
        return 0;
    const GameGridMetrics m = forWidth(width);
    const int rows = (count + m.columns - 1) / m.columns;
    return qCeil(rows * m.tileHeight + (rows - 1) * kGap);
}

QList<QRectF> GameGridMetrics::tiles(int width, int count) {
    const GameGridMetrics m = forWidth(width);
    QList<QRectF> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int row = i / m.columns;
        const int column = i % m.columns;
        out.append(QRectF(column * (m.tileWidth + kGap), row * (m.tileHeight + kGap), m.tileWidth, m.tileHeight));
    }
    return out;
}

} // namespace kivo
