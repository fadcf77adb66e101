#pragma once

#include "theme/theme_config.h"
#include "theme/theme_data.h"
#include "theme/theme_type.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace kivo {

namespace platform {
class SystemTheme;
}

// Builds the visual theme of a choice from its colour set.
class AppTheme {
public:
    static ThemeConfig getThemeConfig(ThemeType type);
    static ThemeData getThemeData(ThemeType type);

    // Selector and CSS declarations of the HTML view of agreement texts, in order.
    static QList<std::pair<QString, QString>> getHtmlContentStyles(const ThemeData &theme);
    // The same styles as one style sheet, for QTextDocument::setDefaultStyleSheet.
    static QString htmlContentStyleSheet(const ThemeData &theme);

    // dark or light for system, by the platform's brightness now; other types unchanged.
    static ThemeType resolve(ThemeType type);
    static bool platformIsDark();
    // The font stack of every text style: the theme's family with the fallbacks present here.
    static QStringList fontFamilies();

    // Tests replace the platform's answer; nullptr restores it.
    static void setSystemTheme(platform::SystemTheme *systemTheme);
};

} // namespace kivo
