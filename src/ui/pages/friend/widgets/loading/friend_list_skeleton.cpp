#include "pages/friend/widgets/loading/friend_list_skeleton.h"

#include "pages/friend/widgets/friend_card_skeleton.h"
#include "theme/theme_helper.h"

#include <QGridLayout>
#include <QPainter>

namespace kivo {

FriendListSkeleton::FriendListSkeleton(int columns, int rows, QWidget *parent)
    : QWidget(parent), m_columns(qMax(1, columns)), m_rows(qMax(1, rows)) {
    setObjectName(QStringLiteral("FriendListSkeleton"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    build();
}

FriendListSkeleton::FriendListSkeleton(QWidget *parent)
    : QWidget(parent), m_columns(1), m_rows(kListRows), m_listForm(true) {
    setObjectName(QStringLiteral("FriendListSkeleton"));
}

void FriendListSkeleton::setColumns(int columns) {
    if (m_listForm)
        return;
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

void FriendListSkeleton::paintEvent(QPaintEvent *) {
    if (!m_listForm)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeHelper::dividerColor());
    const qreal left = 20;
    const qreal textLeft = left + 36 + 10;
    for (int i = 0; i < m_rows; ++i) {
        const qreal middle = 4 + i * kListRowHeight + kListRowHeight / 2.0;
        painter.drawEllipse(QRectF(left, middle - 18, 36, 36));
        painter.drawRoundedRect(QRectF(textLeft, middle - 14, 120, 12), 4, 4);
        painter.drawRoundedRect(QRectF(textLeft, middle + 4, 72, 10), 4, 4);
        painter.drawRoundedRect(QRectF(width() - 20 - 18, middle - 9, 18, 18), 3, 3);
    }
}

} // namespace kivo
