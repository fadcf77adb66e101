#include "widgets/game/loading/recent_games_skeleton.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr int kCount = 6;
constexpr int kHeadingHeight = 20;
constexpr int kSquare = 90;
constexpr int kCaption = 12;
constexpr int kSpacing = 12;
constexpr int kHeight = kHeadingHeight + kSpacing + kSquare + 8 + kCaption;
} // namespace

RecentGamesSkeleton::RecentGamesSkeleton(QWidget *parent) : ShimmerWidget(parent) {
    setObjectName(QStringLiteral("recentGamesSkeleton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
}

QSize RecentGamesSkeleton::sizeHint() const { return {kCount * (kSquare + kSpacing), kHeight}; }

void RecentGamesSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintBlock(painter, QRectF(0, 0, 100, kHeadingHeight), 4);
    const qreal top = kHeadingHeight + kSpacing;
    for (int i = 0; i < kCount; ++i) {
        const qreal left = i * (kSquare + kSpacing);
        paintBlock(painter, QRectF(left, top, kSquare, kSquare), 8);
        paintBlock(painter, QRectF(left, top + kSquare + 8, kSquare * 0.7, kCaption), 4);
    }
}

} // namespace kivo
