#include "pages/game/widgets/loading/hot_games_skeleton.h"

#include "pages/game/widgets/loading/game_grid_metrics.h"

#include <QPainter>

namespace kivo {

HotGamesSkeleton::HotGamesSkeleton(QWidget *parent) : ShimmerWidget(parent) {
    setObjectName(QStringLiteral("hotGamesSkeleton"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int HotGamesSkeleton::heightForWidth(int width) const { return GameGridMetrics::heightFor(width, kCards); }

QSize HotGamesSkeleton::sizeHint() const { return {840, heightForWidth(840)}; }

void HotGamesSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    for (const QRectF &tile : GameGridMetrics::tiles(width(), kCards)) {
        const qreal picture = tile.width() * 9 / 16;
        paintBlock(painter, QRectF(tile.left(), tile.top(), tile.width(), picture), 8);
        qreal y = tile.top() + picture + 12;
        const qreal widths[] = {0.7, 0.95, 0.8, 0.5};
        for (qreal share : widths) {
            paintBlock(painter, QRectF(tile.left() + 8, y, (tile.width() - 16) * share, 14), 4);
            y += 14 + 12;
        }
    }
}

} // namespace kivo
