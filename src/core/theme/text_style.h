#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

namespace kivo {

// A text style in pixels; lineHeight is a multiple of the size, as in CSS.
struct TextStyle {
    QStringList families;
    qreal pixelSize = 14;
    int weight = 400; // CSS weight, 100..900
    QColor color;
    qreal lineHeight = 0; // 0: the font's own
    qreal letterSpacing = 0;
    bool italic = false;
    bool underline = false;
    bool monospace = false;
    QColor background; // invalid: none
    // Paints the glyphs instead of color when set; a gradient is laid out from the text's top-left.
    QBrush foreground;

    QFont font() const;
    // CSS declarations for QTextDocument and style sheets, e.g. "font-size: 14px; color: #ffffff".
    QString css() const;

    TextStyle withColor(const QColor &c) const {
        TextStyle copy = *this;
        copy.color = c;
        return copy;
    }
    TextStyle withSize(qreal size) const {
        TextStyle copy = *this;
        copy.pixelSize = size;
        return copy;
    }
    TextStyle withWeight(int w) const {
        TextStyle copy = *this;
        copy.weight = w;
        return copy;
    }
};

// "#RRGGBB" for opaque colours, "rgba(r, g, b, a)" otherwise: the form style sheets and CSS read.
QString cssColor(const QColor &color);

} // namespace kivo
