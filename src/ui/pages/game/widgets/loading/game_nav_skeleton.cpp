#include "pages/game/widgets/loading/game_nav_skeleton.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr int kCount = 5;
constexpr int kItemWidth = 80;
constexpr int kItemHeight = 32;
constexpr int kSpacing = 8;
} // namespace

GameNavSkeleton::GameNavSkeleton(QWidget *parent) : ShimmerWidget(parent) {
    setObjectName(QStringLiteral("gameNavSkeleton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize GameNavSkeleton::sizeHint() const { return {kCount * (kItemWidth + kSpacing), kItemHeight}; }

void GameNavSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const qreal top = (height() - kItemHeight) / 2.0;
    for (int i = 0; i < kCount; ++i)
        paintBlock(painter, QRectF(i * (kItemWidth + kSpacing), top, kItemWidth, kItemHeight), 6);
}

} // namespace kivo
