#pragma once

#include <QWidget>

namespace kivo {

// The panel left of the payment area, capped in width, with a thin divider after it.
class PaymentLeftPanelFrame : public QWidget {
public:
    static constexpr int kMaxWidth = 540;

    PaymentLeftPanelFrame(QWidget *content, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_line;
};

} // namespace kivo
