#include "cloud_server/server_manage/files/dialogs/dashed_border_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo::cloud {

void DashedBorderPainter::paint(QPainter &painter, const QRectF &area) const {
    if (strokeWidth <= 0 || area.isEmpty())
        return;
    const qreal half = strokeWidth / 2;
    QPainterPath outline;
    outline.addRoundedRect(area.adjusted(half, half, -half, -half), radius, radius);
    QPen pen(color, strokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    // A pen's dash pattern is counted in stroke widths.
    pen.setDashPattern({dashLength / strokeWidth, gapLength / strokeWidth});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

} // namespace kivo::cloud
