#pragma once

#include <QColor>

namespace kivo {

// The application shell's own colours: the title bar, the sign-in page and the preview window.
struct ShellColors {
    QColor captionHover; // the title bar's buttons
    QColor captionPressed;
    QColor hero;       // the sign-in page's backdrop behind its picture
    QColor accentBlue; // neutral blue glyphs (the preview window's message icons)
};

namespace tokens {
const ShellColors &shell(); // of the current theme
} // namespace tokens

} // namespace kivo
