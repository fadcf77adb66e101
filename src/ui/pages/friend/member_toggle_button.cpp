#include "pages/friend/member_toggle_button.h"

#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

MemberToggleButton::MemberToggleButton(bool shown, std::function<void()> onTap, std::optional<QString> icon,
                                       QWidget *parent)
    : TapArea(std::move(onTap), parent), m_shown(shown), m_icon(std::move(icon)) {
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
}

void MemberToggleButton::setShown(bool shown) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    update();
}

QString MemberToggleButton::iconName() const {
    if (m_icon)
        return *m_icon;
    return m_shown ? QStringLiteral("people") : QStringLiteral("people_outline");
}

void MemberToggleButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered())
        StylePainter::fillRoundedRect(painter, rect(), 6, ThemeHelper::hoverColor());
    IconFont::paint(painter, QRectF(6, 6, 20, 20), iconName(), ThemeHelper::iconColor());
}

} // namespace kivo
