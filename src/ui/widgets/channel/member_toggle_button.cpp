#include "widgets/channel/member_toggle_button.h"

#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "widgets/custom_tooltip.h"

#include <QPainter>

namespace kivo::member_list {

MemberToggleButton::MemberToggleButton(bool shown, std::function<void()> onTap, QWidget *parent)
    : TapArea(std::move(onTap), parent), m_shown(shown) {
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    m_tooltip = new CustomTooltip(tooltipText(), this, true, QPoint(0, 8));
}

void MemberToggleButton::setShown(bool shown) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_tooltip->setMessage(tooltipText());
    update();
}

QString MemberToggleButton::iconName() const {
    return m_shown ? QStringLiteral("people") : QStringLiteral("people_outline");
}

QString MemberToggleButton::tooltipText() const {
    return m_shown ? QStringLiteral("收起成员列表") : QStringLiteral("展开成员列表");
}

void MemberToggleButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered())
        StylePainter::fillRoundedRect(painter, rect(), 6, ThemeHelper::hoverColor());
    IconFont::paint(painter, QRectF(6, 6, 20, 20), iconName(), ThemeHelper::iconColor());
}

} // namespace kivo::member_list
