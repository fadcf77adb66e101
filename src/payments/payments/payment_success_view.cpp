#include "payments/payment_success_view.h"
#include "theme/tokens/status_colors.h"

#include "controls/app_button.h"
#include "payments/payment_check_mark.h"
#include "payments/payment_text.h"
#include "theme/theme_helper.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

PaymentSuccessView::PaymentSuccessView(int minimumWidth, std::function<void()> onConfirm, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("paymentSuccessView"));
    setMinimumWidth(minimumWidth);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addStretch();
    column->addWidget(new PaymentCheckMark(this), 0, Qt::AlignHCenter);
    column->addWidget(payment_text::label(QStringLiteral("支付成功"), 24, true, this), 0, Qt::AlignHCenter);
    m_amount = payment_text::label(QString(), 36, true, this);
    column->addWidget(m_amount, 0, Qt::AlignHCenter);
    AppButtonOptions ok;
    ok.width = 200;
    ok.height = 48;
    ok.text = QStringLiteral("确认");
    ok.onPressed = std::move(onConfirm);
    m_button = new AppButton(ok, this);
    m_button->setObjectName(QStringLiteral("paymentSuccessButton"));
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch();
}

void PaymentSuccessView::setAmount(const QString &amount) {
    m_amount->setText(QStringLiteral("￥") + amount);
    payment_text::setColor(m_amount, tokens::status().success);
}

} // namespace kivo
