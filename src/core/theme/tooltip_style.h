#pragma once

#include "theme/text_style.h"

#include <QColor>

namespace kivo {

// How a tooltip box looks and where it prefers to sit.
struct TooltipStyle {
    QColor background;
    qreal radius = 4;
    QColor shadowColor;
    qreal shadowOffsetY = 2;
    qreal shadowBlur = 4;
    TextStyle text;
    int verticalOffset = 20; // distance from the anchor
    bool preferBelow = true;
};

} // namespace kivo
