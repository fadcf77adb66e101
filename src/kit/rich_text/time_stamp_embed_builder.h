#pragma once

#include <QSizeF>
#include <QString>

class QColor;
class QFont;
class QPainter;
class QRectF;
class QTextFormat;

namespace kivo {

// Draws a "timeStamp" embed as text does: a clock icon and the embed's text in a row, in the
// document's font, sitting on the line's baseline.
class TimeStampEmbedBuilder {
public:
    static constexpr int kGap = 4;

    // The embed's text; its plain-text form as well.
    static QString text(const QTextFormat &format);
    static QSizeF intrinsicSize(const QFont &font, const QTextFormat &format);
    static void draw(QPainter &painter, const QRectF &rect, const QFont &font, const QTextFormat &format,
                     const QColor &textColor, const QColor &iconColor);
};

} // namespace kivo
