#include "cloud_server/widgets/loading/port_list_skeleton.h"

namespace kivo {

PortListSkeleton::PortListSkeleton(QWidget *parent) : ListSkeleton(kCount, kMargin, kCardHeight, parent) {
    setObjectName(QStringLiteral("portListSkeleton"));
}

void PortListSkeleton::paintCard(QPainter &painter, const QRectF &card) const {
    const qreal middle = card.center().y();
    dot(painter, QPointF(card.left() + 16 + 20, middle), 40);
    pair(painter, card.left() + 72, middle, 120);
    pair(painter, card.left() + 72 + 120 + 24, middle, 70);
    const QRectF button(card.right() - 16 - 80, middle - 16, 80, 32);
    block(painter, button, 6);
    const qreal notesLeft = card.left() + 72 + 120 + 24 + 70 + 24;
    outline(painter, QRectF(notesLeft, middle - 20, qMax<qreal>(0, button.left() - 16 - notesLeft), 40), 6);
}

} // namespace kivo
