#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace kivo::cloud {

// The outline of a rounded rectangle cut into dashes: from the outline's start a dash `dashLength` long begins
// every `dashLength` + `gapLength` along it.
class DashedBorderPainter {
public:
    QColor color;
    qreal dashLength = 12;
    qreal gapLength = 8;
    qreal strokeWidth = 2;
    qreal radius = 18;

    // Strokes the outline of `area` (the stroke kept inside it).
    void paint(QPainter &painter, const QRectF &area) const;
    // Only a change of colour changes what it draws.
    bool shouldRepaint(const DashedBorderPainter &previous) const { return color != previous.color; }
};

} // namespace kivo::cloud
