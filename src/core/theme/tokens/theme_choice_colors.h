#pragma once

#include <QColor>

namespace kivo {

// The marks of the four theme choices on the appearance page.
struct ThemeChoiceColors {
    QColor dark;
    QColor light;
    QColor cartoon;
    QColor system;
};

namespace tokens {
const ThemeChoiceColors &themeChoice(); // of the current theme
} // namespace tokens

} // namespace kivo
