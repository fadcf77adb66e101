#include "widgets/friend/loading/friend_list_skeleton.h"

#include "widgets/friend/friend_card_skeleton.h"

#include <QGridLayout>

namespace kivo {

FriendListSkeleton::FriendListSkeleton(int columns, int rows, QWidget *parent)
    : QWidget(parent), m_columns(qMax(1, columns)), m_rows(qMax(1, rows)) {
    setObjectName(QStringLiteral("FriendListSkeleton"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    build();
}

void FriendListSkeleton::setColumns(int columns) {
    columns = qMax(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    build();
}

void FriendListSkeleton::build() {
    auto *grid = static_cast<QGridLayout *>(layout());
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            grid->addWidget(new FriendCardSkeleton(this), r, c);
    for (int c = 0; c < m_columns; ++c)
        grid->setColumnStretch(c, 1);
    grid->setRowStretch(m_rows, 1);
}

} // namespace kivo
