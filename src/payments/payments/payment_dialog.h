#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/wallet/payment_qr_code.h"
#include "models/wallet/user_property.h"
#include "payments/countdown_text.h"
#include "payments/payment_state.h"
#include "services/websocket_service.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QLabel>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QStackedWidget;

namespace kivo {

class ApiService;
class AppButton;
class ImageLoader;
class PaymentOrderColumn;
class PaymentSuccessView;
class QrCodeView;
class TextButton;
class Toaster;
class VerifyCodeInput;

// What the payment dialog uses of the app.
struct PaymentServices {
    ApiService &api;
    WebSocketService &webSocket;
    ImageLoader &images;
    Toaster &toasts;
};

// The one modal dialog every purchase is paid through: WeChat Pay, Alipay or (where allowed) the
// balance. Success is learnt from the push "pay_notice" with "state" "ok", and, since a push sent while the
// channel is down is lost, from the server's list of paid orders once the channel is back or before a new
// order replaces one made while it was down.
class PaymentDialog : public OverlayDialog {
    Q_OBJECT
public:
    // Creates a new order for the pay type; nothing when there is none.
    using GetQrCode = std::function<QCoro::Task<std::optional<PaymentQRCode>>(QString payType)>;
    using BalancePay = std::function<QCoro::Task<void>(QString orderNo, QString code)>;

    struct Options {
        QString amount;
        GetQrCode onGetQrCode;
        BalancePay onBalancePay; // optional
        // After the dialog has closed once its purchase is paid, however it was closed.
        std::function<void()> onSuccess;
        // Builds the panel left of the payment area, given the dialog; optional.
        std::function<QWidget *(PaymentDialog &)> leftPanelBuilder;
        QString title;
        bool allowBalance = false;
        int countdownTickMs = 1000;
    };

    static inline const QString &kWeChat = PaymentState::kWeChat;
    static inline const QString &kAlipay = PaymentState::kAlipay;
    static inline const QString &kBalance = PaymentState::kBalance;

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
    // Asks the server whether one of this dialog's orders is paid.
    void checkOrders();
    void confirmSuccess();

    const QString &payType() const { return m_state.payType(); }
    const QString &amount() const { return m_state.amount(); }
    bool isLoading() const { return m_state.isLoading(); }
    bool isPaying() const { return m_state.isPaying(); }
    bool isPaid() const { return m_state.isPaid(); }
    const std::optional<PaymentQRCode> &paymentCode() const { return m_state.paymentCode(); }
    int refreshSecond() const { return m_state.refreshSecond(); }
    const QString &remainingBalance() const { return m_state.remainingBalance(); }
    const UserProperty &userProperty() const { return m_state.userProperty(); }
    QStringList payTypes() const { return m_state.payTypes(); }

    // Views, for the tests and the screenshots.
    QWidget *payTypeTile(const QString &payType) const;
    QWidget *currentCodeView() const;
    QWidget *spinnerView() const;
    QWidget *qrView() const;
    QWidget *failureView() const;
    QWidget *balanceView() const;
    QWidget *successView() const;
    QrCodeView *qrCodeView() const;
    CountdownText *countdownText() const;
    QLabel *orderAmountLabel() const;
    AppButton *payButton() const;
    AppButton *successButton() const;
    TextButton *refreshButton() const;
    VerifyCodeInput *codeInput() const;
    QLabel *balanceValueLabel(const QString &row) const;

    static constexpr int kHeight = 538;
    // How many of the newest paid orders are looked through for this dialog's.
    static constexpr int kPaidOrdersLooked = 20;

signals:
    // The purchase is paid: the success view shows.
    void paid();

private:
    // With `api`, first asks whether one of the dialog's orders is paid, and asks for no new order when one is.
    static QCoro::Task<void> runRefresh(PaymentDialog *self, quint64 ticket, GetQrCode get, QString payType,
                                        ApiService *api);
    static QCoro::Task<void> runOrderCheck(PaymentDialog *self, ApiService *api);
    // The numbers of the newest paid orders; none when the server cannot say.
    static QCoro::Task<QStringList> paidOrders(ApiService *api);
    void takePaidOrders(const QStringList &paidOrderNos);
    void becomePaid();
    void onFinished();
    static QCoro::Task<void> runFetchProperty(PaymentDialog *self, quint64 ticket, ApiService *api);
    static QCoro::Task<void> runBalancePay(PaymentDialog *self, BalancePay pay, QString orderNo, QString code);
    static QCoro::Task<bool> runSendCode(QPointer<PaymentDialog> self, ApiService *api, Toaster *toasts);
    void fetchUserProperty();
    void startQrRefreshTimer();
    void payFromBalance();
    void render();
    QWidget *buildHeader();

    PaymentServices m_services;
    Options m_options;
    PaymentState m_state;
    RequestGeneration m_codeGeneration;
    RequestGeneration m_propertyGeneration;
    WebSocketService::ListenerHandle m_listener = 0;

    QStackedWidget *m_pages = nullptr; // payment form or success view
    PaymentOrderColumn *m_orderColumn = nullptr;
    PaymentSuccessView *m_successView = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
