#include "controls/close_button.h"

#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"

namespace kivo {

CloseButton::CloseButton(Style style, std::function<void()> onClose, QWidget *parent)
    : IconButton(QStringLiteral("close"), std::move(style), std::move(onClose), parent) {
    setAccessibleName(QStringLiteral("关闭"));
}

CloseButton::Style CloseButton::dialog(std::function<QColor()> color) {
    Style style;
    style.look = Look::glyph;
    style.box = tokens::sizes().close;
    style.glyph = tokens::sizes().icon;
    if (color)
        style.color = std::move(color);
    else
        style.color = [] { return ThemeHelper::secondaryTextColor(); };
    return style;
}

CloseButton::Style CloseButton::panel() { return framed(tokens::sizes().icon); }

CloseButton::Style CloseButton::large() {
    Style style;
    style.look = Look::round;
    style.box = tokens::sizes().closeLarge;
    style.glyph = tokens::sizes().icon;
    style.inset = 1;
    style.color = [] { return ThemeHelper::textColor(); };
    style.fill = [] { return ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.6); };
    style.hoverFill = [] { return ThemeHelper::hoverColor(); };
    return style;
}

CloseButton::Style CloseButton::row() {
    Style style;
    style.look = Look::disc;
    style.box = tokens::sizes().closeSmall;
    style.glyph = tokens::sizes().iconSmall;
    style.radius = style.box / 2.0;
    style.color = [] { return ThemeHelper::secondaryTextColor(); };
    style.hoverFill = [] { return ThemeHelper::hoverColor(); };
    return style;
}

} // namespace kivo
