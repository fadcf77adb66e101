#include "pages/channel/settings/more_actions_button.h"

#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"

#include <QPainter>

namespace kivo {

MoreActionsButton::MoreActionsButton(std::function<void()> onTap, QWidget *parent) : TapArea(std::move(onTap), parent) {
    setObjectName(QStringLiteral("moreActions"));
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("更多操作"));
    new CustomTooltip(QStringLiteral("更多操作"), this, false, QPoint(0, 6));
}

void MoreActionsButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (isHovered())
        StylePainter::fillRoundedRect(p, rect(), 6, ThemeHelper::hoverColor());
    IconFont::paint(p, QRectF(6, 6, 20, 20), QStringLiteral("more_vert"), ThemeHelper::secondaryTextColor());
}

} // namespace kivo
