#include "views/themed_icon.h"

#include "style/icon_font.h"
#include "theme/theme_provider.h"

#include <QPainter>

namespace kivo {

ThemedIcon::ThemedIcon(const QString &name, int size, Colour colour, QWidget *parent)
    : QWidget(parent), m_name(name), m_size(size), m_colour(colour) {
    setFixedSize(size, size);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void ThemedIcon::setName(const QString &name) {
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void ThemedIcon::setColour(Colour colour) {
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ThemedIcon::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    IconFont::paint(painter, QRectF(rect()), m_name, m_colour());
}

} // namespace kivo
