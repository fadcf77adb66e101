#pragma once

#include <QColor>
#include <QString>

namespace kivo {

struct ThemeData;

// The application style sheet of a theme. Widgets opt into variants through dynamic properties
// (see AppStyle::setSurface, setTextRole, setButtonRole).
class StyleSheet {
public:
    static QString build(const ThemeData &theme);
    // Radio and check indicators drawn in the given colours, for rows that tint their own choices.
    static QString choiceIndicators(const QColor &selected, const QColor &idle);
};

} // namespace kivo
