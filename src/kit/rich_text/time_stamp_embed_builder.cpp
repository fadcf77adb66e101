#include "rich_text/time_stamp_embed_builder.h"

#include "style/icon_font.h"
#include "utils/delta/delta_text_document.h"

#include <QFontMetricsF>
#include <QJsonValue>
#include <QPainter>
#include <QTextFormat>

namespace kivo {

namespace {
// The clock is as tall as the text's capitals and ascenders.
qreal iconSize(const QFont &font) { return QFontMetricsF(font).ascent(); }
} // namespace

QString TimeStampEmbedBuilder::text(const QTextFormat &format) {
    const QJsonValue value = DeltaTextDocument::embedValue(format);
    return value.isString() ? value.toString() : QString();
}

QSizeF TimeStampEmbedBuilder::intrinsicSize(const QFont &font, const QTextFormat &format) {
    const QFontMetricsF metrics(font);
    const QString label = text(format);
    const qreal width = iconSize(font) + (label.isEmpty() ? 0 : kGap + metrics.horizontalAdvance(label));
    // The layout stands an object on the baseline: as tall as the ascent, it leaves the line's height
    // alone, and the text's descenders are drawn below it as text's are.
    return {width, metrics.ascent()};
}

void TimeStampEmbedBuilder::draw(QPainter &painter, const QRectF &rect, const QFont &font, const QTextFormat &format,
                                 const QColor &textColor, const QColor &iconColor) {
    const qreal baseline = rect.bottom();
    const qreal icon = iconSize(font);
    painter.save();
    // A little smaller than its slot and centred on the capitals, as a glyph of the text would sit.
    const qreal glyph = icon * 0.85;
    const qreal middle = baseline - QFontMetricsF(font).capHeight() / 2;
    IconFont::paint(painter, QRectF(rect.left() + (icon - glyph) / 2, middle - glyph / 2, glyph, glyph),
                    QStringLiteral("schedule"), iconColor);
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(QPointF(rect.left() + icon + kGap, baseline), text(format));
    painter.restore();
}

} // namespace kivo
