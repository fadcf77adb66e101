#pragma once

#include <QWidget>

namespace kivo {

// A box of the payment dialog with a thin border in the divider colour, optionally tinted.
class PaymentBox : public QWidget {
public:
    explicit PaymentBox(QWidget *parent, bool border = true, bool tinted = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_border;
    bool m_tinted;
};

} // namespace kivo
