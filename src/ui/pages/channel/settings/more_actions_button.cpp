#include "pages/channel/settings/more_actions_button.h"

#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "tooltips/custom_tooltip.h"

namespace kivo {

namespace {
IconButton::Style moreActionsStyle() {
    IconButton::Style style = IconButton::wash(tokens::sizes().headerButton, tokens::sizes().icon);
    style.color = [] { return ThemeHelper::secondaryTextColor(); };
    return style;
}
} // namespace

MoreActionsButton::MoreActionsButton(std::function<void()> onTap, QWidget *parent)
    : IconButton(QStringLiteral("more_vert"), moreActionsStyle(), std::move(onTap), parent) {
    setObjectName(QStringLiteral("moreActions"));
    setAccessibleName(QStringLiteral("更多操作"));
    new CustomTooltip(QStringLiteral("更多操作"), this, false, QPoint(0, 6));
}

} // namespace kivo
