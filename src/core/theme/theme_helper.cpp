#include "theme/theme_helper.h"

#include "theme/app_theme.h"
#include "theme/rich_text_styles.h"
#include "theme/theme_provider.h"
#include "theme/theme_tokens.h"

namespace kivo {

const ThemeData &ThemeHelper::theme() { return ThemeProvider::instance().theme(); }

QColor ThemeHelper::withOpacity(const QColor &color, qreal opacity) {
    QColor c = color;
    c.setAlphaF(static_cast<float>(qBound<qreal>(0.0, opacity, 1.0)));
    return c;
}

QColor ThemeHelper::mix(const QColor &from, const QColor &to, qreal t) {
    const auto between = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(between(from.redF(), to.redF()), between(from.greenF(), to.greenF()),
                            between(from.blueF(), to.blueF()), between(from.alphaF(), to.alphaF()));
}

QColor ThemeHelper::primaryColor() { return theme().colorScheme.primary; }
QColor ThemeHelper::secondaryColor() { return theme().colorScheme.secondary; }
QColor ThemeHelper::textColor() { return theme().colorScheme.onSurface; }
QColor ThemeHelper::secondaryTextColor() { return secondaryTextColor(theme()); }
QColor ThemeHelper::secondaryTextColor(const ThemeData &t) { return withOpacity(t.colorScheme.onSurface, 0.65); }
QColor ThemeHelper::backgroundColor() { return theme().scaffoldBackgroundColor; }
QColor ThemeHelper::cardColor() { return theme().cardColor; }
QColor ThemeHelper::dividerColor() { return dividerColor(theme()); }
QColor ThemeHelper::dividerColor(const ThemeData &t) { return withOpacity(t.dividerColor, 0.3); }
QColor ThemeHelper::hoverColor() { return theme().hoverColor; }
QColor ThemeHelper::selectedColor() { return theme().highlightColor; }
QColor ThemeHelper::disabledColor() { return theme().disabledColor; }
QColor ThemeHelper::errorColor() { return theme().colorScheme.error; }

QColor ThemeHelper::iconColor() {
    const QColor icon = theme().iconColor;
    return icon.isValid() ? icon : textColor();
}

QColor ThemeHelper::textTheme() {
    const QColor body = theme().textTheme.bodyMedium.color;
    return body.isValid() ? body : QColor(Qt::white);
}

QColor ThemeHelper::borderColor() { return borderColor(theme()); }
QColor ThemeHelper::borderColor(const ThemeData &t) { return QColor::fromRgba(t.isDark() ? 0xFF424242 : 0xFFE0E0E0); }
QColor ThemeHelper::progressBackgroundColor() { return progressBackgroundColor(theme()); }
QColor ThemeHelper::progressBackgroundColor(const ThemeData &t) { return withOpacity(t.cardColor, 0.4); }
QColor ThemeHelper::shimmerBaseColor() { return QColor::fromRgba(isDark() ? 0xFF1F1F1F : 0xFFE0E0E0); }
QColor ThemeHelper::gameOnlineColor() { return QColor::fromRgba(0xFF3BA55C); }
QColor ThemeHelper::onPictureTextColor() { return QColor(Qt::white); }
QColor ThemeHelper::shadeColor(qreal opacity) { return withOpacity(QColor(Qt::black), opacity); }
QColor ThemeHelper::shimmerHighlightColor() { return QColor::fromRgba(isDark() ? 0xFF2A2A2A : 0xFFF5F5F5); }
QColor ThemeHelper::onAccentColor() { return theme().tokens->onAccent.text; }
bool ThemeHelper::isDark() { return theme().colorScheme.dark; }
const TextTheme &ThemeHelper::textStyles() { return theme().textTheme; }

QString ThemeHelper::titleLogoPath() {
    return AppTheme::getThemeConfig(ThemeProvider::instance().themeType()).titleLogo;
}

ThemeData ThemeHelper::createCheckboxTheme() {
    ThemeData t = theme();
    t.checkboxUnselectedColor = dividerColor();
    return t;
}

TooltipStyle ThemeHelper::createTooltipTheme() {
    TooltipStyle style;
    style.background = cardColor();
    style.radius = 4;
    style.shadowColor = QColor(0, 0, 0, qRound(255 * 0.1));
    style.shadowOffsetY = 2;
    style.shadowBlur = 4;
    style.text = theme().textTheme.bodySmall.withSize(12).withColor(textColor());
    style.verticalOffset = 20;
    style.preferBelow = true;
    return style;
}

ThemeData ThemeHelper::createCustomTheme(const TooltipStyle &tooltip) {
    ThemeData t = theme();
    t.tooltip = tooltip;
    return t;
}

RichTextStyles ThemeHelper::getQuillEditorStyles(const std::optional<QColor> &textColor) {
    const ThemeData &t = theme();
    const TextStyle &body = t.textTheme.bodyMedium;
    const QColor color = textColor.value_or(body.color);

    RichTextStyles s;
    s.paragraph = body.withSize(15).withColor(color);
    s.paragraph.lineHeight = 1.4;

    s.placeholder = body.withSize(15).withColor(withOpacity(t.colorScheme.onSurface, 0.5));

    s.quote = body.withSize(15).withColor(color);
    s.quote.italic = true;
    s.quoteIndent = 16;
    s.quoteSpaceAbove = 12;
    s.quoteSpaceBelow = 10;
    s.quoteBorderWidth = 4;
    s.quoteBorderColor = withOpacity(t.colorScheme.primary, 0.5);

    s.inlineCode = body.withColor(t.colorScheme.error);
    s.inlineCode.monospace = true;
    s.inlineCode.background = t.dividerThemeColor;

    s.link = body.withColor(textColor.value_or(t.colorScheme.primary));
    s.link.underline = true;
    return s;
}

} // namespace kivo
