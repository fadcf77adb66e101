#pragma once

#include "theme/text_style.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace kivo {

// Colours written as "#RRGGBBAA" text (alpha last), gradient text, and text tests.
class StringUtils {
public:
    // Always 9 characters, upper-case: "#FF000080" is red at half opacity.
    static QString colorToHex(const QColor &color);
    // "#RRGGBB" (opaque) or "#RRGGBBAA"; nothing for a null or blank text, a missing "#", another
    // length or a non-hexadecimal digit.
    static std::optional<QColor> hexToColor(const QString &text);
    // Equal texts (trimmed, case-insensitive) or texts of the same colour.
    static bool colorsEqual(const QString &a, const QString &b);
    // Texts joined by ","; white for each piece that does not parse.
    static QList<QColor> hexToGradientColors(const QString &text);
    // Two colours: text painted with a left-to-right gradient (stops 0.0 and 0.7) over a 100 × 20 box
    // at the text's origin (StylePainter::drawText lays it out); otherwise plain white text.
    static TextStyle createGradientTextStyle(const QString &text);

    static bool isEmpty(const QString &text);
    static bool isJson(const QString &text);
    // Not blank, a JSON list, and a rich-text document the editor accepts.
    static bool isDocument(const QString &text);
};

} // namespace kivo
