#include "controls/tap_area.h"

#include "controls/key_press.h"

#include <QMouseEvent>

namespace kivo {

TapArea::TapArea(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Only an area that does something is a stop of the tab chain.
    if (m_onTap)
        pressOnKeys(this, [this] { tap(); });
}

void TapArea::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void TapArea::leaveEvent(QEvent *event) {
    m_hovered = false;
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void TapArea::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void TapArea::mouseReleaseEvent(QMouseEvent *event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    if (click)
        tap();
}

void TapArea::tap() {
    if (m_onTap)
        m_onTap();
}

} // namespace kivo
