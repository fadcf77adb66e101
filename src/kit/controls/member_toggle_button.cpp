#include "controls/member_toggle_button.h"

#include "theme/tokens/control_sizes.h"
#include "tooltips/custom_tooltip.h"

namespace kivo {

MemberToggleButton::MemberToggleButton(bool shown, std::function<void()> onTap, QWidget *parent)
    : IconButton(QString(), wash(tokens::sizes().headerButton, tokens::sizes().icon), std::move(onTap), parent),
      m_shown(shown) {
    applyState();
}

void MemberToggleButton::setShown(bool shown) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    applyState();
}

QString MemberToggleButton::iconName() const {
    return m_shown ? QStringLiteral("people") : QStringLiteral("people_outline");
}

void MemberToggleButton::setStateTooltips(const QString &whenShown, const QString &whenHidden) {
    m_whenShown = whenShown;
    m_whenHidden = whenHidden;
    if (!m_tooltip)
        m_tooltip = new CustomTooltip(tooltipText(), this, true, QPoint(0, 8));
    applyState();
}

QString MemberToggleButton::tooltipText() const {
    if (!m_tooltip)
        return {};
    return m_shown ? m_whenShown : m_whenHidden;
}

void MemberToggleButton::applyState() {
    setGlyph(iconName());
    if (m_tooltip)
        m_tooltip->setMessage(tooltipText());
}

} // namespace kivo
