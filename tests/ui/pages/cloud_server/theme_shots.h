#pragma once

#include "test_helpers.h"

#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

namespace kivo::test {

// Grabs `window` into tests/gallery/<name>_dark.png and _light.png of the build tree. Each theme builds the scene
// anew, so every colour is that theme's; `after` runs after each picture (to close what the scene opened). The
// dark theme is restored at the end.
template <typename Build, typename After>
void shootThemes(QWidget *window, const QString &name, Build build, After after) {
    const QString folder = buildPath("gallery");
    QVERIFY(QDir().mkpath(folder));
    for (ThemeType type : {ThemeType::dark, ThemeType::light}) {
        ThemeProvider::instance().setThemeType(type);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        build();
        QCoreApplication::processEvents();
        const QString file = name + (type == ThemeType::light ? "_light.png" : "_dark.png");
        QVERIFY(window->grab().save(QDir(folder).filePath(file)));
        after();
    }
    ThemeProvider::instance().setThemeType(ThemeType::dark);
    AppStyle::applyTheme(ThemeProvider::instance().theme());
}

} // namespace kivo::test
