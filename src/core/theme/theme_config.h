#pragma once

#include <QColor>
#include <QString>

namespace kivo {

// The colour set of one theme with its title logo.
struct ThemeConfig {
    QColor primary;
    QColor secondary;
    QColor background; // page background
    QColor surface;    // cards, panels, dialogs
    QColor text;       // text, icons and "on" colours
    QColor divider;
    QColor error;
    QColor hover;
    QColor highlight;  // selected rows and tabs
    QString titleLogo; // resource path of the logo in the side menu header

    static ThemeConfig darkSet();
    static ThemeConfig lightSet();
    static ThemeConfig cartoonSet();
};

} // namespace kivo
