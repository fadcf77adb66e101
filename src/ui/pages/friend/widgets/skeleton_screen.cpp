#include "pages/friend/widgets/skeleton_screen.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

SkeletonScreen::SkeletonScreen(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("SkeletonScreen")); }

void SkeletonScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor shape = ThemeHelper::textColor();
    shape.setAlpha(26);
    painter.setBrush(shape);
    const qreal left = 12;
    const qreal textLeft = left + 40 + 12;
    const qreal textWidth = qMax<qreal>(0, width() - textLeft - 12);
    for (int i = 0; i < kRowCount; ++i) {
        const qreal top = i * kRowHeight + (kRowHeight - 40) / 2.0;
        painter.drawEllipse(QRectF(left, top, 40, 40));
        painter.drawRoundedRect(QRectF(textLeft, top + 2, qMin<qreal>(100, textWidth), 16), 4, 4);
        painter.drawRoundedRect(QRectF(qMax(textLeft, width() - 12.0 - 40), top + 4, 40, 12), 4, 4);
        painter.drawRoundedRect(QRectF(textLeft, top + 26, textWidth, 12), 4, 4);
    }
}

} // namespace kivo
