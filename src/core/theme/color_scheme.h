#pragma once

#include <QColor>

namespace kivo {

// The role colours of a visual theme.
struct ColorScheme {
    bool dark = true;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor background;
    QColor onBackground;
};

} // namespace kivo
