#include "pages/game/widgets/loading/game_rooms_skeleton.h"

#include <QPainter>
#include <cmath>

namespace kivo {

namespace {
constexpr qreal kNominal = 320;
constexpr qreal kGameRoomsSkeletonGap = 12;
constexpr int kGameRoomsSkeletonMargin = 16;
constexpr qreal kAspect = 1.9;
} // namespace

GameRoomsSkeleton::GameRoomsSkeleton(QWidget *parent) : ShimmerWidget(parent) {
    setObjectName(QStringLiteral("gameRoomsSkeleton"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<QRectF> GameRoomsSkeleton::cells(int width, int count) {
    const qreal inner = std::max<qreal>(0, width - 2 * kGameRoomsSkeletonMargin);
    const int columns = std::max(1, int(std::ceil(inner / (kNominal + kGameRoomsSkeletonGap))));
    const qreal cell = std::max<qreal>(0, (inner - (columns - 1) * kGameRoomsSkeletonGap) / columns);
    const qreal height = cell / kAspect;
    QList<QRectF> out;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        out.append(QRectF(kGameRoomsSkeletonMargin + column * (cell + kGameRoomsSkeletonGap),
                          kGameRoomsSkeletonMargin + row * (height + kGameRoomsSkeletonGap), cell, height));
    }
    return out;
}

int GameRoomsSkeleton::heightForWidth(int width) const {
    const QList<QRectF> all = cells(width, kCards);
    return all.isEmpty() ? 0 : int(std::ceil(all.last().bottom())) + kGameRoomsSkeletonMargin;
}

QSize GameRoomsSkeleton::sizeHint() const { return {840, heightForWidth(840)}; }

void GameRoomsSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRectF &cell : cells(width(), kCards)) {
        const qreal pad = 12;
        paintBlock(painter, QRectF(cell.left() + pad, cell.top() + pad, 48, 48), 24);
        paintBlock(painter, QRectF(cell.left() + pad + 60, cell.top() + pad + 16, cell.width() * 0.45, 16), 4);
        paintBlock(painter, QRectF(cell.left() + pad, cell.top() + pad + 60, cell.width() * 0.35, 14), 4);
        const qreal bottom = cell.bottom() - pad - 30;
        paintBlock(painter, QRectF(cell.left() + pad, bottom + 4, 80, 22), 4);
        paintBlock(painter, QRectF(cell.right() - pad - 64, bottom, 64, 30), 4);
    }
}

} // namespace kivo
