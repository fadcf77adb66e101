#pragma once

#include <QFont>

namespace kivo {

struct ThemeData;

// The font stack of the themes: "Alibaba PuHuiTi" where installed, then the CJK and emoji fallbacks.
class AppFonts {
public:
    // The application's default font: the theme's body text.
    static QFont applicationFont(const ThemeData &theme);
};

} // namespace kivo
