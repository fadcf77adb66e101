#include "pages/channel/channel_group_drop_hint.h"

#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

ChannelGroupDropHint::ChannelGroupDropHint(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("groupDropHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(40);
    setAccessibleName(QStringLiteral("松开鼠标移动分组到这里"));
}

void ChannelGroupDropHint::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ThemeHelper::primaryColor();
    const QRectF box = QRectF(rect()).adjusted(8.5, 4.5, -8.5, -4.5);
    StylePainter::fillRoundedRect(painter, box, 6, ThemeHelper::backgroundColor());
    painter.setPen(QPen(primary, 1, Qt::DashLine));
    painter.setBrush(ThemeHelper::withOpacity(primary, 0.12));
    painter.drawRoundedRect(box, 6, 6);
    IconFont::paint(painter, QRectF(box.left() + 10, box.center().y() - 8, 16, 16), QStringLiteral("pan_tool"),
                    primary);
    QFont f = font();
    f.setPixelSize(12);
    painter.setFont(f);
    painter.setPen(primary);
    painter.drawText(box.adjusted(34, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, accessibleName());
}

} // namespace kivo
