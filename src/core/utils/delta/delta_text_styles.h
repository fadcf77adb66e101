#pragma once

#include "theme/fallback_colors.h"

#include <QColor>
#include <QString>

namespace kivo {

struct RichTextStyles;

// How the known attributes look in a QTextDocument. The screens fill it from the current theme;
// the defaults keep documents readable where no theme is at hand.
struct DeltaTextStyles {
    QColor linkColor = FallbackColors::link();
    QColor codeColor = FallbackColors::code();
    QColor codeBackground = FallbackColors::codeBackground();
    QString monospaceFamily = QStringLiteral("monospace");
    int quoteIndent = 16;
    int quoteTopMargin = 12;
    int quoteBottomMargin = 10;
    // Line height in percent of the font height; 0 leaves the document's own.
    int lineHeightPercent = 140;
    QColor quoteBorderColor = FallbackColors::quoteBorder();
    int quoteBorderWidth = 4;

    // The look of the theme's rich-text styles.
    static DeltaTextStyles fromTheme(const RichTextStyles &theme);
};

} // namespace kivo
