#pragma once

#include "payments/payment_code_area.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

class AppButton;
class PayTypeTile;
class PaymentState;

// The payment dialog's order column: the code area in its box, the pay-type tiles, and the order bar
// with the amount and, for the balance, "确认支付".
class PaymentOrderColumn : public QWidget {
public:
    static constexpr int kWidth = 380;

    struct Callbacks {
        PaymentCodeArea::Callbacks codeArea;
        std::function<void(const QString &payType)> choosePayType;
        std::function<void()> pay;
    };

    PaymentOrderColumn(ImageLoader &images, const QStringList &payTypes, Callbacks callbacks, QWidget *parent);

    void render(const PaymentState &state);

    PaymentCodeArea *codeArea() const { return m_codeArea; }
    QWidget *payTypeTile(const QString &payType) const;
    QLabel *orderAmountLabel() const { return m_orderAmount; }
    AppButton *payButton() const { return m_payButton; }

private:
    PaymentCodeArea *m_codeArea = nullptr;
    QHash<QString, PayTypeTile *> m_tiles;
    QLabel *m_orderAmount = nullptr;
    AppButton *m_payButton = nullptr;
    QWidget *m_divider = nullptr;
};

} // namespace kivo
