#include "pages/game/rooms/room_list_grid.h"

#include "pages/game/rooms/room_list_card.h"

#include <cmath>

namespace kivo {

RoomListGrid::RoomListGrid(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("roomGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int RoomListGrid::columnsFor(qreal width) { return std::max(1, int(std::ceil(width / (kNominalCell + kGap)))); }

qreal RoomListGrid::cellWidthFor(qreal width) {
    const int columns = columnsFor(width);
    return std::max<qreal>(0, (width - (columns - 1) * kGap) / columns);
}

void RoomListGrid::setCards(QList<RoomListCard *> cards) {
    m_cards = std::move(cards);
    relayout();
    updateGeometry();
}

int RoomListGrid::columns() const { return columnsFor(inner(width())); }

int RoomListGrid::heightForWidth(int width) const {
    const qreal available = inner(width);
    const int columns = columnsFor(available);
    const qreal cell = cellWidthFor(available);
    const qsizetype rows = (m_cards.size() + columns - 1) / columns;
    const qreal height = cell / 1.9;
    return int(std::ceil(2 * kMargin + rows * height + std::max<qsizetype>(0, rows - 1) * kGap));
}

QSize RoomListGrid::sizeHint() const { return {840, heightForWidth(840)}; }

void RoomListGrid::resizeEvent(QResizeEvent *) { relayout(); }

qreal RoomListGrid::inner(int width) { return std::max(0, width - 2 * kMargin); }

void RoomListGrid::relayout() {
    const qreal available = inner(width());
    const int columns = columnsFor(available);
    const qreal cell = cellWidthFor(available);
    const qreal height = cell / 1.9;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const qsizetype row = i / columns;
        const qsizetype column = i % columns;
        const QRectF box(kMargin + column * (cell + kGap), kMargin + row * (height + kGap), cell, height);
        m_cards[i]->setGeometry(box.toAlignedRect().adjusted(0, 0, -1, -1));
        m_cards[i]->show();
    }
}

} // namespace kivo
