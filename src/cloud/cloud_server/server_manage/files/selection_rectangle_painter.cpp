#include "cloud_server/server_manage/files/selection_rectangle_painter.h"

#include <QPainter>

namespace kivo {

SelectionRectanglePainter::SelectionRectanglePainter(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SelectionRectanglePainter::setSelection(const QRect &rect, const QColor &fill, const QColor &border) {
    if (rect == m_rect && fill == m_fill && border == m_border)
        return;
    m_rect = rect;
    m_fill = fill;
    m_border = border;
    update();
}

void SelectionRectanglePainter::paintEvent(QPaintEvent *) {
    if (m_rect.isEmpty())
        return;
    QPainter p(this);
    p.fillRect(m_rect, m_fill);
    p.setPen(QPen(m_border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(m_rect).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace kivo
