#include "cloud_server/widgets/loading/backup_list_skeleton.h"
#include "theme/tokens/spacing.h"

namespace kivo {

BackupListSkeleton::BackupListSkeleton(QWidget *parent)
    : ListSkeleton(kCount, tokens::spacing().l, kCardHeight, parent) {
    setObjectName(QStringLiteral("backupListSkeleton"));
}

void BackupListSkeleton::paintCard(QPainter &painter, const QRectF &card) const {
    const qreal middle = card.center().y();
    dot(painter, QPointF(card.left() + 16 + 20, middle), 40);
    qreal x = card.left() + 72;
    for (const qreal width : {120.0, 80.0, 150.0}) {
        pair(painter, x, middle, width);
        x += width + 32;
    }
    for (int i = 0; i < 4; ++i)
        dot(painter, QPointF(card.right() - 16 - 16 - i * (32 + 8), middle), 32);
}

} // namespace kivo
