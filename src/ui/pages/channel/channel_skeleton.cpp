#include "pages/channel/channel_skeleton.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

ChannelSkeleton::ChannelSkeleton(QWidget *parent) : QWidget(parent) {}

void ChannelSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.6));
    const qreal w = width();
    painter.drawRoundedRect(QRectF(0, 0, w, 100), 0, 0);
    painter.drawRoundedRect(QRectF(12, 112, w - 24, 18), 4, 4);
    qreal y = 146;
    for (int group = 0; group < 4; ++group) {
        painter.drawRoundedRect(QRectF(12, y, 90, 12), 4, 4);
        y += 24;
        for (int row = 0; row < 3; ++row) {
            painter.drawRoundedRect(QRectF(20, y, w - 40, 28), 6, 6);
            y += 36;
        }
        y += 8;
    }
}

} // namespace kivo
