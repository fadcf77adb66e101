#include "frame/title_bar/caption_button.h"

#include "controls/key_press.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"

#include <QPainter>

namespace kivo {

CaptionButton::CaptionButton(const QString &glyph, const CaptionButtonColors &colors, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph), m_colors(colors) {
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    pressOnKeys(this);
    setAttribute(Qt::WA_Hover);
}

void CaptionButton::setGlyph(const QString &glyph) {
    m_glyph = glyph;
    update();
}

void CaptionButton::setHoveredFromSystem(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
}

void CaptionButton::setTooltipText(const QString &text) {
    setAccessibleName(text);
    if (m_tooltip)
        m_tooltip->setMessage(text);
    else
        m_tooltip = new CustomTooltip(text, this, false, QPoint(0, 16));
}

QString CaptionButton::tooltipText() const { return m_tooltip ? m_tooltip->message() : QString(); }

QColor CaptionButton::backgroundColor() const {
    if (isDown())
        return m_colors.pressed;
    if (isHovered())
        return m_colors.hovered;
    return Qt::transparent;
}

QColor CaptionButton::glyphColor() const {
    return isDown() || isHovered() ? ThemeHelper::onAccentColor() : ThemeHelper::textColor();
}

QSize CaptionButton::sizeHint() const { return {kWidth, kHeight}; }

void CaptionButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), backgroundColor());
    const QRectF glyphRect((width() - kGlyphSize) / 2.0, (height() - kGlyphSize) / 2.0, kGlyphSize, kGlyphSize);
    IconFont::paint(p, glyphRect, m_glyph, glyphColor());
}

} // namespace kivo
