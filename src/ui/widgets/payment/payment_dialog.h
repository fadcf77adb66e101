#pragma once

#include "models/wallet/payment_qr_code.h"
#include "models/wallet/user_property.h"
#include "services/websocket_service.h"
#include "utils/request_generation.h"
#include "widgets/dialogs/overlay_dialog.h"

#include <QLabel>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QStackedWidget;
class QTimer;

namespace kivo {

class ApiService;
class AppButton;
class ImageLoader;
class QrCodeView;
class TextButton;
class Toaster;
class VerifyCodeInput;

// The line under a wallet's code: "二维码剩余N秒刷新", counting down once a second; one tick after 0
// it asks for a new code and starts again at refreshSecond.
class CountdownText : public QLabel {
    Q_OBJECT
public:
    CountdownText(int initialCountdown, int refreshSecond, std::function<void()> onRefresh, int tickMs,
                  QWidget *parent = nullptr);

    int countdown() const { return m_countdown; }
    void setInitialCountdown(int value);

private:
    void tick();
    void showCount();

    int m_countdown = 0;
    int m_refreshSecond = 60;
    std::function<void()> m_onRefresh;
    QTimer *m_timer = nullptr;
};

// What the payment dialog uses of the app.
struct PaymentServices {
    ApiService &api;
    WebSocketService &webSocket;
    ImageLoader &images;
    Toaster &toasts;
};

// The one modal dialog every purchase is paid through: WeChat Pay, Alipay or (where allowed) the
// balance. Success is learnt only from the push "pay_notice" with "state" "ok".
class PaymentDialog : public OverlayDialog {
    Q_OBJECT
public:
    // Creates a new order for the pay type; nothing when there is none.
    using GetQrCode = std::function<QCoro::Task<std::optional<PaymentQRCode>>(QString payType)>;
    using BalancePay = std::function<QCoro::Task<void>(QString orderNo, QString code)>;

    struct Options {
        QString amount;
        GetQrCode onGetQrCode;
        BalancePay onBalancePay;         // optional
        std::function<void()> onSuccess; // after "确认" has closed the dialog
        // Builds the panel left of the payment area, given the dialog; optional.
        std::function<QWidget *(PaymentDialog &)> leftPanelBuilder;
        QString title;
        bool allowBalance = false;
        int countdownTickMs = 1000;
    };

    static inline const QString kWeChat = QStringLiteral("WeChat");
    static inline const QString kAlipay = QStringLiteral("Alipay");
    static inline const QString kBalance = QStringLiteral("balance");

    PaymentDialog(QWidget *context, PaymentServices services, Options options);
    ~PaymentDialog() override;

    // Opens the purchase form ("请选择支付方式", balance offered, no left panel); completes when the
    // dialog has closed in any way.
    static QCoro::Task<void> show(QWidget *context, PaymentServices services, QString amount, BalancePay onBalancePay,
                                  std::function<void()> onSuccess, GetQrCode onGetQrCode);

    // The dialog around a widget inside it (for the left panel).
    static PaymentDialog *of(QWidget *widget);

    // A new amount: shown at once, then the balance is fetched and a new order is asked for.
    void updateAmount(const QString &amount);
    void choosePayType(const QString &payType);
    void refreshQRCode();
    void handlePaymentNotification(const QJsonObject &body);
    void confirmSuccess();

    const QString &payType() const { return m_payType; }
    const QString &amount() const { return m_amount; }
    bool isLoading() const { return m_isLoading; }
    bool isPaying() const { return m_isPaying; }
    bool isPaid() const { return m_isPaid; }
    const std::optional<PaymentQRCode> &paymentCode() const { return m_paymentCode; }
    int refreshSecond() const { return m_refreshSecond; }
    const QString &remainingBalance() const { return m_remainingBalance; }
    const UserProperty &userProperty() const { return m_userProperty; }
    QStringList payTypes() const;

    // Views, for the tests and the screenshots.
    QWidget *payTypeTile(const QString &payType) const;
    QWidget *currentCodeView() const;
    QWidget *spinnerView() const { return m_spinnerView; }
    QWidget *qrView() const { return m_qrView; }
    QWidget *failureView() const { return m_failureView; }
    QWidget *balanceView() const { return m_balanceView; }
    QWidget *successView() const { return m_successView; }
    QrCodeView *qrCodeView() const { return m_qr; }
    CountdownText *countdownText() const { return m_countdown; }
    QLabel *orderAmountLabel() const { return m_orderAmount; }
    AppButton *payButton() const { return m_payButton; }
    AppButton *successButton() const { return m_successButton; }
    TextButton *refreshButton() const { return m_refreshButton; }
    VerifyCodeInput *codeInput() const { return m_codeInput; }
    QLabel *balanceValueLabel(const QString &row) const;

    static constexpr int kHeight = 538;

private:
    static QCoro::Task<void> runRefresh(QPointer<PaymentDialog> self, quint64 ticket, GetQrCode get, QString payType);
    static QCoro::Task<void> runFetchProperty(QPointer<PaymentDialog> self, quint64 ticket, ApiService *api);
    static QCoro::Task<void> runBalancePay(QPointer<PaymentDialog> self, BalancePay pay, QString orderNo, QString code);
    static QCoro::Task<bool> runSendCode(QPointer<PaymentDialog> self, ApiService *api, Toaster *toasts);
    void fetchUserProperty();
    void startQrRefreshTimer();
    void payFromBalance();
    void updateRemaining();
    void render();
    QWidget *buildHeader();
    QWidget *buildRightColumn();
    QWidget *buildQrView();
    QWidget *buildFailureView();
    QWidget *buildBalanceView();
    QWidget *buildSuccessView();

    PaymentServices m_services;
    Options m_options;
    QString m_payType = kWeChat;
    QString m_amount;
    int m_qrCountdown = 0;
    int m_lastInitial = -1; // the initial count the shown line was given
    int m_refreshSecond = 60;
    std::optional<PaymentQRCode> m_paymentCode;
    bool m_isLoading = true;
    bool m_isPaying = false;
    bool m_isPaid = false;
    bool m_successCalled = false;
    UserProperty m_userProperty{QStringLiteral("--"), QStringLiteral("0"), QStringLiteral("--")};
    QString m_remainingBalance = QStringLiteral("--");
    QSet<QString> m_orderNos; // every order this dialog has created
    RequestGeneration m_codeGeneration;
    RequestGeneration m_propertyGeneration;
    WebSocketService::ListenerHandle m_listener = 0;

    QStackedWidget *m_pages = nullptr; // payment form or success view
    QStackedWidget *m_codeArea = nullptr;
    QWidget *m_spinnerView = nullptr;
    QWidget *m_qrView = nullptr;
    QWidget *m_failureView = nullptr;
    QWidget *m_balanceView = nullptr;
    QWidget *m_successView = nullptr;
    QrCodeView *m_qr = nullptr;
    QLabel *m_qrHint = nullptr;
    QWidget *m_countdownSlot = nullptr;
    CountdownText *m_countdown = nullptr;
    QLabel *m_failureIcon = nullptr;
    TextButton *m_refreshButton = nullptr;
    QHash<QString, QWidget *> m_tiles;
    QHash<QString, QLabel *> m_balanceRows;
    QLabel *m_orderAmount = nullptr;
    AppButton *m_payButton = nullptr;
    QLabel *m_successAmount = nullptr;
    AppButton *m_successButton = nullptr;
    VerifyCodeInput *m_codeInput = nullptr;
};

} // namespace kivo
