#pragma once

#include "theme/text_style.h"

#include <QColor>

namespace kivo {

// Default styles of the rich-text editor and viewer.
struct RichTextStyles {
    TextStyle paragraph;
    TextStyle placeholder;
    TextStyle quote;
    qreal quoteIndent = 16;
    qreal quoteSpaceAbove = 12;
    qreal quoteSpaceBelow = 10;
    qreal quoteBorderWidth = 4;
    QColor quoteBorderColor;
    TextStyle inlineCode; // monospace, with its background
    TextStyle link;
};

} // namespace kivo
