#include "pages/game/rooms/room_status_mark.h"
#include "theme/tokens/room_colors.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

RoomStatusMark::RoomStatusMark(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("roomStatus"));
    setFixedHeight(24);
}

void RoomStatusMark::setAllowed(bool allowed) {
    m_allowed = allowed;
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setFixedWidth(QFontMetrics(f).horizontalAdvance(text()) + 14 + 4 + 16);
    update();
}

QString RoomStatusMark::text() const { return m_allowed ? QStringLiteral("允许加入") : QStringLiteral("禁止加入"); }

void RoomStatusMark::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = m_allowed ? tokens::room().open : tokens::room().closed;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(ThemeHelper::withOpacity(colour, 0.15));
    painter.drawRoundedRect(box, 4, 4);
    const QPixmap icon = IconFont::pixmap(m_allowed ? QStringLiteral("check_circle") : QStringLiteral("cancel"), 14,
                                          colour, devicePixelRatioF());
    painter.drawPixmap(QPointF(8, (height() - 14) / 2.0), icon);
    painter.setPen(colour);
    painter.drawText(QRectF(8 + 14 + 4, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace kivo
