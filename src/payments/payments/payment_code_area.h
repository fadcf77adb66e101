#pragma once

#include "controls/verify_code_input.h"

#include <QHash>
#include <QStackedWidget>
#include <functional>

class QLabel;

namespace kivo {

class CountdownText;
class ImageLoader;
class PaymentState;
class QrCodeView;
class TextButton;

// The payment dialog's code area, one view at a time: the spinner while an order is asked for, the QR
// code with its countdown line, the failure with "点击刷新", or the balance with the SMS code.
class PaymentCodeArea : public QStackedWidget {
public:
    struct Callbacks {
        std::function<void()> refresh;
        // Asks the member's balance again after it failed to load.
        std::function<void()> retryBalance;
        VerifyCodeInput::SendCode sendCode;
        int countdownTickMs = 1000;
    };

    PaymentCodeArea(ImageLoader &images, Callbacks callbacks, QWidget *parent);

    void render(const PaymentState &state);

    QWidget *spinnerView() const { return m_spinnerView; }
    QWidget *qrView() const { return m_qrView; }
    QWidget *failureView() const { return m_failureView; }
    QWidget *balanceView() const { return m_balanceView; }
    QrCodeView *qrCodeView() const { return m_qr; }
    CountdownText *countdownText() const { return m_countdown; }
    TextButton *refreshButton() const { return m_refreshButton; }
    VerifyCodeInput *codeInput() const { return m_codeInput; }
    QLabel *balanceValueLabel(const QString &row) const { return m_balanceRows.value(row); }

private:
    QWidget *buildQrView(ImageLoader &images);
    QWidget *buildFailureView();
    QWidget *buildBalanceView();
    void renderCountdown(bool counting, const PaymentState &state);

    Callbacks m_callbacks;
    int m_lastInitial = -1; // the initial count the shown line was given
    QWidget *m_spinnerView = nullptr;
    QWidget *m_qrView = nullptr;
    QWidget *m_failureView = nullptr;
    QWidget *m_balanceFailure = nullptr;
    QWidget *m_balanceView = nullptr;
    QrCodeView *m_qr = nullptr;
    QLabel *m_qrHint = nullptr;
    QWidget *m_countdownSlot = nullptr;
    CountdownText *m_countdown = nullptr;
    QLabel *m_failureIcon = nullptr;
    QLabel *m_failureText = nullptr;
    TextButton *m_refreshButton = nullptr;
    QHash<QString, QLabel *> m_balanceRows;
    VerifyCodeInput *m_codeInput = nullptr;
};

} // namespace kivo
