#include "widgets/dialogs/dialog_close_button.h"

#include "style/icon_font.h"

#include <QMouseEvent>
#include <QPainter>

namespace kivo {

DialogCloseButton::DialogCloseButton(std::function<QColor()> color, std::function<void()> onClick, QWidget *parent)
    : QWidget(parent), m_color(std::move(color)), m_onClick(std::move(onClick)) {
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
}

void DialogCloseButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    IconFont::paint(painter, QRectF(4, 4, 20, 20), QStringLiteral("close"), m_color());
}

void DialogCloseButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
        m_onClick();
}

} // namespace kivo
