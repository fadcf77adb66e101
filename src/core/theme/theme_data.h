#pragma once

#include "theme/color_scheme.h"
#include "theme/text_theme.h"
#include "theme/theme_config.h"
#include "theme/theme_type.h"
#include "theme/tooltip_style.h"

#include <QColor>
#include <QString>
#include <memory>

namespace kivo {

struct ThemeTokens;

// The visual theme of one choice, as AppTheme builds it.
struct ThemeData {
    ThemeType type = ThemeType::dark; // never system: resolved when built
    ThemeConfig config;
    ColorScheme colorScheme;

    QColor primaryColor;
    QColor scaffoldBackgroundColor; // page background
    QColor cardColor;
    QColor hoverColor;
    QColor highlightColor;
    QColor dividerColor;  // the general divider colour of the base theme
    QColor disabledColor; // of the base theme

    QColor appBarForeground;
    QColor appBarBackground;

    QColor dividerThemeColor; // the set's divider colour, thickness 1
    qreal dividerThickness = 1;

    QColor iconColor;
    QColor dialogBackground;
    QColor checkboxUnselectedColor; // invalid: the base theme's default
    TooltipStyle tooltip;
    TextTheme textTheme;
    // Behind a pointer, so that readers of the colour set do not depend on every token group.
    std::shared_ptr<const ThemeTokens> tokens;

    bool isDark() const { return colorScheme.dark; }
};

} // namespace kivo
