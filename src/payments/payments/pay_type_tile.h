#pragma once

#include "payments/payment_state.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

namespace kivo {

// One pay-type option of the payment dialog: the icon over the label, primary when chosen.
class PayTypeTile : public QWidget {
public:
    PayTypeTile(const PaymentState::PayType &type, std::function<void()> onTap, QWidget *parent);

    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PaymentState::PayType m_type;
    std::function<void()> m_onTap;
    QPixmap m_icon;
    bool m_chosen = false;
};

} // namespace kivo
