#pragma once

#include <QPalette>

class QWidget;

namespace kivo {

struct ThemeData;

// Makes the current theme visible: application style sheet, palette and font, regenerated on every
// theme change so all open windows restyle at once.
class AppStyle {
public:
    enum class Surface { page, card, transparent };
    // onAccent and onAccentMuted: text over the accent picture; updateScreen and updateScreenMuted: the update
    // screen's own colours.
    enum class TextRole {
        normal,
        secondary,
        primary,
        error,
        onAccent,
        onAccentMuted,
        updateScreen,
        updateScreenMuted,
        roomOpen,
        roomClosed
    };
    enum class ButtonRole { normal, primary, danger, text };

    // Applies the current theme and follows ThemeProvider from now on, and installs the focus ring and the wheel
    // guard. Call once after QApplication exists.
    static void install();
    static void applyTheme(const ThemeData &theme);

    static QPalette palette(const ThemeData &theme);

    // Variants the style sheet knows; set before or after showing, the widget is restyled.
    static void setSurface(QWidget *widget, Surface surface);
    static void setTextRole(QWidget *label, TextRole role);
    static void setButtonRole(QWidget *button, ButtonRole role);
    // Masks a password field's text with bullets (U+2022).
    static void setPasswordBullets(QWidget *field);
    // Marks a field as holding invalid input (red border).
    static void setFieldError(QWidget *field, bool error);
    // Re-evaluates the style sheet for a widget after one of its dynamic properties changed.
    static void repolish(QWidget *widget);
};

} // namespace kivo
