#include "cloud_server/widgets/loading/database_list_skeleton.h"
#include "theme/tokens/spacing.h"

namespace kivo {

DatabaseListSkeleton::DatabaseListSkeleton(QWidget *parent)
    : ListSkeleton(kCount, tokens::spacing().l, kCardHeight, parent) {
    setObjectName(QStringLiteral("databaseListSkeleton"));
}

void DatabaseListSkeleton::paintCard(QPainter &painter, const QRectF &card) const {
    const qreal middle = card.center().y();
    dot(painter, QPointF(card.left() + 16 + 20, middle), 40);
    for (int i = 0; i < 4; ++i)
        pair(painter, card.left() + 72 + i * (120 + 24), middle, 120);
    for (int i = 0; i < 2; ++i)
        dot(painter, QPointF(card.right() - 16 - 16 - i * (32 + 8), middle), 32);
}

} // namespace kivo
