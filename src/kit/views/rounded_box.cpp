#include "views/rounded_box.h"

#include <QPainter>

namespace kivo {

RoundedBox::RoundedBox(std::function<QColor()> fill, qreal radius, QWidget *parent)
    : QWidget(parent), m_fill(std::move(fill)), m_radius(radius) {}

void RoundedBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill());
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace kivo
