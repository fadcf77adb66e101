#include "pages/game/widgets/loading/recent_games_skeleton.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr int kRecentGamesSkeletonCount = 6;
constexpr int kHeadingHeight = 20;
constexpr int kSquare = 90;
constexpr int kCaption = 12;
constexpr int kRecentGamesSkeletonSpacing = 12;
constexpr int kRecentGamesSkeletonHeight = kHeadingHeight + kRecentGamesSkeletonSpacing + kSquare + 8 + kCaption;
} // namespace

RecentGamesSkeleton::RecentGamesSkeleton(QWidget *parent) : ShimmerWidget(parent) {
    setObjectName(QStringLiteral("recentGamesSkeleton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kRecentGamesSkeletonHeight);
}

QSize RecentGamesSkeleton::sizeHint() const {
    return {kRecentGamesSkeletonCount * (kSquare + kRecentGamesSkeletonSpacing), kRecentGamesSkeletonHeight};
}

void RecentGamesSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintBlock(painter, QRectF(0, 0, 100, kHeadingHeight), 4);
    const qreal top = kHeadingHeight + kRecentGamesSkeletonSpacing;
    for (int i = 0; i < kRecentGamesSkeletonCount; ++i) {
        const qreal left = i * (kSquare + kRecentGamesSkeletonSpacing);
        paintBlock(painter, QRectF(left, top, kSquare, kSquare), 8);
        paintBlock(painter, QRectF(left, top + kSquare + 8, kSquare * 0.7, kCaption), 4);
    }
}

} // namespace kivo
