#include "payments/payment_box.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

PaymentBox::PaymentBox(QWidget *parent, bool border, bool tinted)
    : QWidget(parent), m_border(border), m_tinted(tinted) {}

void PaymentBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (m_tinted)
        p.fillRect(rect(), ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.06));
    if (m_border) {
        p.setPen(ThemeHelper::dividerColor());
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace kivo
