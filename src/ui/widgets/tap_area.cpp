#include "widgets/tap_area.h"

#include <QMouseEvent>

namespace kivo {

TapArea::TapArea(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TapArea::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void TapArea::leaveEvent(QEvent *) {
    m_hovered = false;
    update();
}

void TapArea::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void TapArea::tap() {
    if (m_onTap)
        m_onTap();
}

} // namespace kivo
