#include "payments/payment_left_panel_frame.h"

#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kivo {

PaymentLeftPanelFrame::PaymentLeftPanelFrame(QWidget *content, QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    content->setParent(this);
    content->setMaximumWidth(kMaxWidth);
    row->addWidget(content);
    auto *line = new QWidget(this);
    line->setFixedWidth(1);
    line->setAutoFillBackground(false);
    line->setObjectName(QStringLiteral("paymentLeftDivider"));
    row->addWidget(line);
    m_line = line;
}

void PaymentLeftPanelFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(m_line->geometry(), ThemeHelper::dividerColor());
}

} // namespace kivo
