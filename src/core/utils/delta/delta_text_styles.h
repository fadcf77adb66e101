#pragma once

#include <QColor>
#include <QString>

namespace kivo {

struct RichTextStyles;

// How the known attributes look in a QTextDocument. The screens fill it from the current theme;
// the defaults keep documents readable where no theme is at hand.
struct DeltaTextStyles {
    QColor linkColor = QColor(0x58, 0x65, 0xF2);
    QColor codeColor = QColor(0xED, 0x42, 0x45);
    QColor codeBackground = QColor(0x3F, 0x41, 0x47);
    QString monospaceFamily = QStringLiteral("monospace");
    int quoteIndent = 16;
    int quoteTopMargin = 12;
    int quoteBottomMargin = 10;
    // Line height in percent of the font height; 0 leaves the document's own.
    int lineHeightPercent = 140;
    QColor quoteBorderColor = QColor(0x58, 0x65, 0xF2, 0x80);
    int quoteBorderWidth = 4;

    // The look of the theme's rich-text styles.
    static DeltaTextStyles fromTheme(const RichTextStyles &theme);
};

} // namespace kivo
