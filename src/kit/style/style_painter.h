#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace kivo {

struct ShadowStyle;
struct TextStyle;
struct TooltipStyle;

// Painting helpers for custom widgets; colours come from ThemeHelper at the call site.
class StylePainter {
public:
    static void fillRoundedRect(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                                const QColor &border = {});
    // A soft drop shadow under a rounded box, approximated by stacked translucent outlines.
    static void drawShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &shadow, qreal offsetY,
                           qreal blur);
    static void drawShadow(QPainter &painter, const QRectF &box, qreal radius, const ShadowStyle &shadow);
    static void drawTooltipBox(QPainter &painter, const QRectF &box, const TooltipStyle &style);
    // A hairline in the theme's divider colour.
    static void drawDivider(QPainter &painter, const QPointF &from, const QPointF &to);
    // Text in a style; a foreground brush (a gradient text) is laid out from the rectangle's top-left.
    static void drawText(QPainter &painter, const QRectF &rect, int flags, const QString &text, const TextStyle &style);
    // A loading placeholder block; phase 0..1 moves the highlight band from left to right.
    static void drawShimmer(QPainter &painter, const QRectF &rect, qreal radius, qreal phase);
    // The same band between two given colours.
    static void drawShimmer(QPainter &painter, const QRectF &rect, qreal radius, qreal phase, const QColor &base,
                            const QColor &light);
};

} // namespace kivo
