#include "controls/hover_icon_button.h"

#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"

#include <QPainter>

namespace kivo {

HoverIconButton::HoverIconButton(const QString &icon, const QString &tooltip, std::function<void()> onPressed,
                                 QWidget *parent)
    : TapArea(std::move(onPressed), parent), m_icon(icon),
      m_tooltip(new CustomTooltip(tooltip, this, false, QPoint(0, 16))) {
    setFixedSize(40, 40);
}

void HoverIconButton::setIcon(const QString &icon, const QString &tooltip) {
    m_icon = icon;
    m_tooltip->setMessage(tooltip);
    update();
}

QString HoverIconButton::tooltip() const { return m_tooltip->message(); }

void HoverIconButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered())
        StylePainter::fillRoundedRect(painter, QRectF(rect()), width() / 2.0,
                                      ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.1));
    const QRectF glyph(QPointF((width() - 20) / 2.0, (height() - 20) / 2.0), QSizeF(20, 20));
    IconFont::paint(painter, glyph, m_icon, isHovered() ? ThemeHelper::primaryColor() : ThemeHelper::textColor());
}

} // namespace kivo
