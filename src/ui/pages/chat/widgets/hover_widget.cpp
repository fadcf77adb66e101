#include "pages/chat/widgets/hover_widget.h"

#include "theme/theme_helper.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

HoverWidget::HoverWidget(QWidget *child, const QString &type, QWidget *parent)
    : QWidget(parent), m_child(child), m_radius(type == QLatin1String("text") ? 4 : 8) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
}

QSize HoverWidget::sizeHint() const { return layout()->sizeHint(); }

void HoverWidget::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void HoverWidget::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void HoverWidget::paintEvent(QPaintEvent *) {
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeHelper::hoverColor());
    painter.drawRoundedRect(rect(), m_radius, m_radius);
}

} // namespace kivo
