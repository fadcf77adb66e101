#include "style/app_fonts.h"

#include "theme/theme_data.h"

namespace kivo {

QFont AppFonts::applicationFont(const ThemeData &theme) {
    QFont f = theme.textTheme.bodyMedium.font();
    // Letter spacing on the application font would widen every control; styles add it where they are used.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace kivo
