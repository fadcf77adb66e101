#pragma once

#include "theme/theme_data.h"

#include <QString>

namespace kivo {

// The application style sheet of a theme. Widgets opt into variants through dynamic properties
// (see AppStyle::setSurface, setTextRole, setButtonRole).
class StyleSheet {
public:
    static QString build(const ThemeData &theme);
};

} // namespace kivo
