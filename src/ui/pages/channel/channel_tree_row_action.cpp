#include "pages/channel/channel_tree_row_action.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"

#include <QPainter>

namespace kivo {

ChannelTreeRowAction::ChannelTreeRowAction(const QString &icon, const QString &tooltip, std::function<void()> onTap,
                                           QWidget *parent)
    : TapArea(std::move(onTap), parent), m_icon(icon) {
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tooltip);
    new CustomTooltip(tooltip, this, false, QPoint(0, 8));
}

void ChannelTreeRowAction::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    IconFont::paint(painter, QRectF(3, 3, 16, 16), m_icon,
                    isHovered() ? ThemeHelper::textColor() : ThemeHelper::secondaryTextColor());
}

} // namespace kivo
