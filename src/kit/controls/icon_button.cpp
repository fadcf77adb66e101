#include "controls/icon_button.h"

#include "controls/key_press.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"

#include <QPainter>

namespace kivo {

IconButton::IconButton(const QString &glyph, Style style, std::function<void()> onTap, QWidget *parent)
    : QToolButton(parent), m_style(std::move(style)) {
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    pressOnKeys(this);
    if (m_style.box > 0)
        setFixedSize(m_style.box, m_style.box);
    setGlyph(glyph);
    connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

IconButton::Style IconButton::framed(int glyph, const QColor &color) {
    Style style;
    style.look = Look::framed;
    style.glyph = glyph;
    if (color.isValid())
        style.color = [color] { return color; };
    return style;
}

IconButton::Style IconButton::bare(int size, std::function<QColor()> color) {
    Style style;
    style.look = Look::glyph;
    style.box = size;
    style.glyph = size;
    style.color = std::move(color);
    return style;
}

IconButton::Style IconButton::wash(int box, int glyph) {
    Style style;
    style.look = Look::disc;
    style.box = box;
    style.glyph = glyph;
    style.radius = tokens::radius().medium;
    style.color = [] { return ThemeHelper::iconColor(); };
    style.hoverFill = [] { return ThemeHelper::hoverColor(); };
    return style;
}

void IconButton::setGlyph(const QString &glyph) {
    m_glyph = glyph;
    if (m_style.look == Look::framed) {
        setIcon(IconFont::icon(m_glyph, m_style.glyph, glyphColor()));
        setIconSize(QSize(m_style.glyph, m_style.glyph));
    }
    update();
}

QColor IconButton::glyphColor() const { return m_style.color ? m_style.color() : QColor(); }

QColor IconButton::backdropColor() const {
    const bool hovered = m_hovered;
    switch (m_style.look) {
    case Look::disc:
    case Look::round: {
        const auto &fill = hovered ? m_style.hoverFill : m_style.fill;
        return fill ? fill() : QColor(Qt::transparent);
    }
    case Look::framed:
    case Look::glyph:
        break;
    }
    return Qt::transparent;
}

void IconButton::paintEvent(QPaintEvent *event) {
    if (m_style.look == Look::framed) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QColor backdrop = backdropColor();
    if (backdrop.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_style.look == Look::disc && m_style.radius > 0) {
            StylePainter::fillRoundedRect(painter, rect(), m_style.radius, backdrop);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(backdrop);
            const qreal inset = m_style.inset;
            painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
        }
    }
    const qreal side = m_style.glyph;
    IconFont::paint(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), m_glyph,
                    glyphColor());
}

void IconButton::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QToolButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QToolButton::leaveEvent(event);
}

} // namespace kivo
