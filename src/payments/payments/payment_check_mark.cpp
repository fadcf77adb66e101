#include "payments/payment_check_mark.h"
#include "theme/tokens/status_colors.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

PaymentCheckMark::PaymentCheckMark(QWidget *parent) : QWidget(parent) { setFixedSize(80, 80); }

void PaymentCheckMark::paintEvent(QPaintEvent *) {
    QPainter p(this);
    IconFont::paint(p, QRectF(rect()), QStringLiteral("check_circle"), tokens::status().success);
}

} // namespace kivo
