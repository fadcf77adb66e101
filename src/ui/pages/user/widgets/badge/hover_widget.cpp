#include "pages/user/widgets/badge/hover_widget.h"

#include <QVBoxLayout>

namespace kivo::badge {

HoverWidget::HoverWidget(std::function<QWidget *(bool hovered)> builder, QWidget *parent)
    : QWidget(parent), m_builder(std::move(builder)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void HoverWidget::rebuild() {
    if (m_content) {
        m_content->hide();
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = m_builder ? m_builder(m_hovered) : nullptr;
    if (m_content) {
        // Clicks go to this widget (and on to whoever wraps it), never to the rebuilt content.
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout()->addWidget(m_content);
    }
}

void HoverWidget::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    m_hovered = true;
    rebuild();
}

void HoverWidget::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    rebuild();
}

} // namespace kivo::badge
