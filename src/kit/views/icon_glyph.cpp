#include "views/icon_glyph.h"

#include "style/icon_font.h"
#include "theme/theme_provider.h"

#include <QPainter>

namespace kivo {

IconGlyph::IconGlyph(const QString &icon, int size, ColorOf color, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_color(std::move(color)) {
    setFixedSize(size, size);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void IconGlyph::setIcon(const QString &icon) {
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

void IconGlyph::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    IconFont::paint(painter, QRectF(rect()), m_icon, m_color ? m_color() : QColor());
}

} // namespace kivo
