#include "style/style_painter.h"

#include "theme/text_style.h"
#include "theme/theme_data.h"
#include "theme/theme_helper.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tooltip_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kivo {

void StylePainter::fillRoundedRect(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                                   const QColor &border) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    painter.setBrush(fill);
    const QRectF r = border.isValid() ? rect.adjusted(0.5, 0.5, -0.5, -0.5) : rect;
    painter.drawRoundedRect(r, radius, radius);
    painter.restore();
}

void StylePainter::drawShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &shadow, qreal offsetY,
                              qreal blur) {
    if (!shadow.isValid() || shadow.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int steps = qMax(1, qRound(blur));
    const QRectF base = box.translated(0, offsetY);
    // Each ring adds a share of the alpha, so the shadow fades out over the blur distance.
    for (int i = steps; i >= 1; --i) {
        QColor c = shadow;
        c.setAlphaF(static_cast<float>(shadow.alphaF() / steps));
        painter.setBrush(c);
        const qreal grow = blur * i / steps;
        painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    painter.restore();
}

void StylePainter::drawShadow(QPainter &painter, const QRectF &box, qreal radius, const ShadowStyle &shadow) {
    drawShadow(painter, box, radius, shadow.color, shadow.offsetY, shadow.blur);
}

void StylePainter::drawTooltipBox(QPainter &painter, const QRectF &box, const TooltipStyle &style) {
    drawShadow(painter, box, style.radius, style.shadowColor, style.shadowOffsetY, style.shadowBlur);
    fillRoundedRect(painter, box, style.radius, style.background);
}

void StylePainter::drawDivider(QPainter &painter, const QPointF &from, const QPointF &to) {
    painter.save();
    painter.setPen(QPen(ThemeHelper::theme().dividerThemeColor, ThemeHelper::theme().dividerThickness));
    painter.drawLine(from, to);
    painter.restore();
}

void StylePainter::drawText(QPainter &painter, const QRectF &rect, int flags, const QString &text,
                            const TextStyle &style) {
    painter.save();
    painter.setFont(style.font());
    if (style.background.isValid())
        painter.fillRect(painter.boundingRect(rect, flags, text), style.background);
    QPen pen;
    if (style.foreground.style() != Qt::NoBrush) {
        QBrush brush = style.foreground;
        brush.setTransform(QTransform::fromTranslate(rect.left(), rect.top()));
        pen.setBrush(brush);
    } else {
        pen.setColor(style.color.isValid() ? style.color : ThemeHelper::textColor());
    }
    painter.setPen(pen);
    painter.drawText(rect, flags, text);
    painter.restore();
}

void StylePainter::drawShimmer(QPainter &painter, const QRectF &rect, qreal radius, qreal phase) {
    drawShimmer(painter, rect, radius, phase, ThemeHelper::shimmerBaseColor(), ThemeHelper::shimmerHighlightColor());
}

void StylePainter::drawShimmer(QPainter &painter, const QRectF &rect, qreal radius, qreal phase, const QColor &base,
                               const QColor &light) {
    QLinearGradient g(rect.topLeft(), rect.topRight());
    const qreal centre = qBound<qreal>(0.0, phase, 1.0);
    g.setColorAt(0, base);
    g.setColorAt(qMax<qreal>(0.0, centre - 0.2), base);
    g.setColorAt(centre, light);
    g.setColorAt(qMin<qreal>(1.0, centre + 0.2), base);
    g.setColorAt(1, base);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(g);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

} // namespace kivo
