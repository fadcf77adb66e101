#pragma once

#include <QColor>

namespace kivo {

// Text and glyphs laid on the primary, status and scrim fills.
struct OnAccentColors {
    QColor text;
    QColor mutedText; // secondary text on those fills
    QColor ink;       // dark text on an onAccent fill (the tour's button)
};

namespace tokens {
const OnAccentColors &onAccent(); // of the current theme
} // namespace tokens

} // namespace kivo
