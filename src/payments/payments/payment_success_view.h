#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

class AppButton;

// What the payment dialog shows once paid: the check mark, "支付成功", the amount and "确认".
class PaymentSuccessView : public QWidget {
public:
    PaymentSuccessView(int minimumWidth, std::function<void()> onConfirm, QWidget *parent);

    void setAmount(const QString &amount);
    AppButton *button() const { return m_button; }

private:
    QLabel *m_amount = nullptr;
    AppButton *m_button = nullptr;
};

} // namespace kivo
