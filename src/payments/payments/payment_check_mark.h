#pragma once

#include <QWidget>

namespace kivo {

// The payment success view's check mark in the success colour.
class PaymentCheckMark : public QWidget {
public:
    explicit PaymentCheckMark(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo
