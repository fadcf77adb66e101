#include "pages/channel/settings/hover_row.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

HoverRow::HoverRow(QWidget *parent) : QWidget(parent) {}

void HoverRow::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void HoverRow::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void HoverRow::paintEvent(QPaintEvent *) {
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), ThemeHelper::hoverColor());
}

} // namespace kivo
