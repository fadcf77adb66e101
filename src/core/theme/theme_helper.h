#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace kivo {

struct RichTextStyles;
struct TextTheme;
struct ThemeData;
struct TooltipStyle;

// Colours and ready-made styles of the current theme, so screens never name a colour themselves.
class ThemeHelper {
public:
    static const ThemeData &theme();

    static QColor primaryColor();
    static QColor secondaryColor();
    static QColor textColor();
    static QColor secondaryTextColor(); // hints, captions, times
    static QColor backgroundColor();    // page background
    static QColor cardColor();
    static QColor dividerColor();
    static QColor hoverColor();
    static QColor selectedColor();
    static QColor disabledColor();
    static QColor errorColor();
    static QColor iconColor();
    static QColor textTheme(); // a colour: the body text colour
    static QColor borderColor();
    static QColor progressBackgroundColor();
    static QColor shimmerBaseColor();
    static QColor shimmerHighlightColor();
    // Game cards: the dot before the online count, text over a game picture, and a dark shade.
    static QColor gameOnlineColor();
    static QColor onPictureTextColor();
    static QColor shadeColor(qreal opacity); // black at that opacity: picture washes, card shadows
    static QString titleLogoPath();
    static bool isDark();

    static QColor onAccentColor(); // text and glyphs on primary, status and scrim fills

    // Text styles of the current theme (bodyMedium is the default body text).
    static const TextTheme &textStyles();

    static ThemeData createCheckboxTheme();
    static TooltipStyle createTooltipTheme();
    static ThemeData createCustomTheme(const TooltipStyle &tooltip);
    static RichTextStyles getQuillEditorStyles(const std::optional<QColor> &textColor = std::nullopt);

    // The derived colours of a given theme (the lookups above use the current one).
    static QColor secondaryTextColor(const ThemeData &theme);
    static QColor dividerColor(const ThemeData &theme);
    static QColor borderColor(const ThemeData &theme);
    static QColor progressBackgroundColor(const ThemeData &theme);

    // A colour with its alpha replaced by opacity (0..1).
    static QColor withOpacity(const QColor &color, qreal opacity);
    // The colour `t` of the way from `from` to `to` (0..1), alpha included.
    static QColor mix(const QColor &from, const QColor &to, qreal t);
};

} // namespace kivo
