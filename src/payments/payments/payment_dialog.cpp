#include "payments/payment_dialog.h"

#include "api/captcha/captcha_api.h"
#include "api/user/sms_api.h"
#include "api/wallet/user_order_api.h"
#include "api/wallet/user_property_api.h"
#include "captcha/block_puzzle_captcha.h"
#include "controls/app_button.h"
#include "controls/close_button.h"
#include "controls/verify_code_input.h"
#include "payments/payment_code_area.h"
#include "payments/payment_left_panel_frame.h"
#include "payments/payment_order_column.h"
#include "payments/payment_success_view.h"
#include "payments/payment_text.h"
#include "services/api_service.h"
#include "theme/theme_provider.h"
#include "toasts/toaster.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace kivo {

namespace {

// Resolves once the captcha closes: with the token when it was solved, empty otherwise.
class CaptchaOutcome : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString token;
signals:
    void closed();
};

} // namespace

PaymentDialog::PaymentDialog(QWidget *context, PaymentServices services, Options options)
    : OverlayDialog(context), m_services(services), m_options(std::move(options)),
      m_state(m_options.amount, m_options.allowBalance) {
    setObjectName(QStringLiteral("paymentDialog"));
    setBarrierDismissible(true);
    setPanelShape(8, false);

    auto *outer = new QVBoxLayout(panel());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(panel());
    frame->setFixedHeight(kHeight);
    outer->addWidget(frame);
    // The header stays over the success view: its close icon closes that view too.
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    m_pages = new QStackedWidget(frame);
    column->addWidget(m_pages, 1);

    auto *form = new QWidget(m_pages);
    auto *body = new QHBoxLayout(form);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    if (m_options.leftPanelBuilder) {
        if (QWidget *left = m_options.leftPanelBuilder(*this))
            body->addWidget(new PaymentLeftPanelFrame(left, form));
    }
    QPointer<PaymentDialog> self(this);
    PaymentOrderColumn::Callbacks callbacks;
    callbacks.codeArea.refresh = [this] { refreshQRCode(); };
    callbacks.codeArea.retryBalance = [this] { fetchUserProperty(); };
    ApiService *api = &m_services.api;
    Toaster *toasts = &m_services.toasts;
    callbacks.codeArea.sendCode = [self, api, toasts]() { return runSendCode(self, api, toasts); };
    callbacks.codeArea.countdownTickMs = m_options.countdownTickMs;
    callbacks.choosePayType = [this](const QString &payType) { choosePayType(payType); };
    callbacks.pay = [this] { payFromBalance(); };
    m_orderColumn = new PaymentOrderColumn(m_services.images, m_state.payTypes(), std::move(callbacks), form);
    body->addWidget(m_orderColumn);
    m_pages->addWidget(form);
    m_successView = new PaymentSuccessView(
        PaymentOrderColumn::kWidth, [this] { confirmSuccess(); }, m_pages);
    m_pages->addWidget(m_successView);

    // Registered before the first order is asked for, so no push is missed.
    m_listener = m_services.webSocket.addListener(QStringLiteral("pay_notice"), [self](const QJsonObject &body) {
        if (self)
            self->handlePaymentNotification(body);
    });
    // A push sent while the channel was down is lost: the server says whether an order was paid meanwhile.
    connect(&m_services.webSocket, &WebSocketService::connected, this, &PaymentDialog::checkOrders);
    connect(this, &OverlayDialog::finished, this, &PaymentDialog::onFinished);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &PaymentDialog::render);
    render();
    QTimer::singleShot(0, this, &PaymentDialog::refreshQRCode);
    fetchUserProperty();
}

PaymentDialog::~PaymentDialog() {
    // A dialog taken away with its window was not closed by the member: no success path.
    disconnect(this, &OverlayDialog::finished, this, &PaymentDialog::onFinished);
    m_services.webSocket.removeListener(QStringLiteral("pay_notice"), m_listener);
}

QCoro::Task<void> PaymentDialog::show(QWidget *context, PaymentServices services, QString amount,
                                      BalancePay onBalancePay, std::function<void()> onSuccess, GetQrCode onGetQrCode) {
    Options options;
    options.amount = amount;
    options.onBalancePay = std::move(onBalancePay);
    options.onSuccess = std::move(onSuccess);
    options.onGetQrCode = std::move(onGetQrCode);
    options.title = QStringLiteral("请选择支付方式");
    options.allowBalance = true;
    QPointer<PaymentDialog> dialog = new PaymentDialog(context, services, std::move(options));
    dialog->open();
    if (dialog && !dialog->isFinished())
        co_await qCoro(dialog.data(), &OverlayDialog::finished);
}

PaymentDialog *PaymentDialog::of(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *dialog = qobject_cast<PaymentDialog *>(w))
            return dialog;
    return nullptr;
}

QWidget *PaymentDialog::payTypeTile(const QString &payType) const { return m_orderColumn->payTypeTile(payType); }

QWidget *PaymentDialog::currentCodeView() const { return m_orderColumn->codeArea()->currentWidget(); }

QWidget *PaymentDialog::spinnerView() const { return m_orderColumn->codeArea()->spinnerView(); }

QWidget *PaymentDialog::qrView() const { return m_orderColumn->codeArea()->qrView(); }

QWidget *PaymentDialog::failureView() const { return m_orderColumn->codeArea()->failureView(); }

QWidget *PaymentDialog::balanceView() const { return m_orderColumn->codeArea()->balanceView(); }

QWidget *PaymentDialog::successView() const { return m_successView; }

QrCodeView *PaymentDialog::qrCodeView() const { return m_orderColumn->codeArea()->qrCodeView(); }

CountdownText *PaymentDialog::countdownText() const { return m_orderColumn->codeArea()->countdownText(); }

QLabel *PaymentDialog::orderAmountLabel() const { return m_orderColumn->orderAmountLabel(); }

AppButton *PaymentDialog::payButton() const { return m_orderColumn->payButton(); }

AppButton *PaymentDialog::successButton() const { return m_successView->button(); }

TextButton *PaymentDialog::refreshButton() const { return m_orderColumn->codeArea()->refreshButton(); }

VerifyCodeInput *PaymentDialog::codeInput() const { return m_orderColumn->codeArea()->codeInput(); }

QLabel *PaymentDialog::balanceValueLabel(const QString &row) const {
    return m_orderColumn->codeArea()->balanceValueLabel(row);
}

void PaymentDialog::updateAmount(const QString &amount) {
    m_state.setAmount(amount);
    render();
    fetchUserProperty();
    refreshQRCode();
}

void PaymentDialog::choosePayType(const QString &payType) {
    if (!m_state.choosePayType(payType))
        return;
    render();
    refreshQRCode();
}

void PaymentDialog::refreshQRCode() {
    // A paid purchase needs no further order.
    if (isClosing() || m_state.isPaid())
        return;
    m_state.startOrder();
    render();
    // While the channel is down the notice of a payment is lost: a paid order is not replaced by a new one.
    const bool unheard = !m_services.webSocket.isConnected() && !m_state.orderNos().isEmpty();
    ApiService *ask = unheard ? &m_services.api : nullptr;
    m_tasks.start(runRefresh(this, m_codeGeneration.next(), m_options.onGetQrCode, m_state.payType(), ask));
}

QCoro::Task<void> PaymentDialog::runRefresh(PaymentDialog *self, quint64 ticket, GetQrCode get, QString payType,
                                            ApiService *api) {
    if (api) {
        const QStringList paid = co_await self->m_tasks.guard(paidOrders(api));
        if (self->isClosing())
            co_return;
        self->takePaidOrders(paid);
        if (self->m_state.isPaid() || !self->m_codeGeneration.isCurrent(ticket))
            co_return;
    }
    std::optional<PaymentQRCode> code;
    bool failed = false;
    try {
        if (!get)
            throw std::runtime_error("no order function");
        auto request = get(payType);
        code = co_await self->m_tasks.guard(std::move(request));
    } catch (...) {
        failed = true;
    }
    self->m_state.rememberOrder(code);
    if (!self->m_codeGeneration.isCurrent(ticket) || self->isClosing())
        co_return;
    const bool ordered = !failed && code;
    self->m_state.takeOrder(ordered ? code : std::nullopt);
    if (ordered)
        self->startQrRefreshTimer();
    self->render();
}

void PaymentDialog::startQrRefreshTimer() {
    if (m_state.restartCountdown())
        render();
}

void PaymentDialog::fetchUserProperty() {
    if (!m_options.allowBalance)
        return;
    m_state.setPropertyFailed(false);
    render();
    m_tasks.start(runFetchProperty(this, m_propertyGeneration.next(), &m_services.api));
}

QCoro::Task<void> PaymentDialog::runFetchProperty(PaymentDialog *self, quint64 ticket, ApiService *api) {
    UserPropertyApi client(*api);
    UserProperty property;
    try {
        property = co_await self->m_tasks.guard(client.getProperty());
    } catch (...) {
        // The placeholders stay; the balance view says it did not load, with 重试.
        if (self->m_propertyGeneration.isCurrent(ticket)) {
            self->m_state.setPropertyFailed(true);
            self->render();
        }
        co_return;
    }
    if (!self->m_propertyGeneration.isCurrent(ticket))
        co_return;
    self->m_state.takeProperty(property);
    self->render();
}

QCoro::Task<bool> PaymentDialog::runSendCode(QPointer<PaymentDialog> self, ApiService *api, Toaster *toasts) {
    if (!self)
        co_return false;
    // Owned by this frame, not by the dialog: the captcha may outlive the dialog.
    CaptchaOutcome outcome;
    QPointer<CaptchaOutcome> guard(&outcome);
    CaptchaApi captcha(*api);
    showBlockPuzzleCaptcha(
        self,
        [guard](const QString &token) {
            if (guard)
                guard->token = token;
        },
        [guard](bool) {
            if (guard)
                emit guard->closed();
        },
        captcha);
    co_await qCoro(&outcome, &CaptchaOutcome::closed);
    const QString token = outcome.token;
    if (!self)
        co_return false;
    // Closed unsolved: no code was sent, so the send button is usable again.
    if (token.isEmpty())
        co_return false;
    try {
        co_await SmsApi(*api).sendBalanceSms(token);
    } catch (...) {
        co_return false;
    }
    toasts->showSuccess(QStringLiteral("验证码已发送"));
    co_return true;
}

void PaymentDialog::payFromBalance() {
    if (!m_state.startPaying())
        return;
    render();
    m_tasks.start(
        runBalancePay(this, m_options.onBalancePay, m_state.paymentCode()->orderNo, codeInput()->field()->text()));
}

QCoro::Task<void> PaymentDialog::runBalancePay(PaymentDialog *self, BalancePay pay, QString orderNo, QString code) {
    try {
        if (pay) {
            auto request = pay(orderNo, code);
            co_await self->m_tasks.guard(std::move(request));
        }
    } catch (...) {
        // The REST client has shown the error; success only ever comes from the push.
    }
    self->m_state.finishPaying();
    self->render();
}

void PaymentDialog::handlePaymentNotification(const QJsonObject &body) {
    if (isClosing() || m_state.isPaid())
        return;
    if (m_state.takePaymentNotice(body))
        becomePaid();
}

void PaymentDialog::checkOrders() {
    if (isClosing() || m_state.isPaid() || m_state.orderNos().isEmpty())
        return;
    m_tasks.start(runOrderCheck(this, &m_services.api));
}

QCoro::Task<void> PaymentDialog::runOrderCheck(PaymentDialog *self, ApiService *api) {
    const QStringList paid = co_await self->m_tasks.guard(paidOrders(api));
    self->takePaidOrders(paid);
}

QCoro::Task<QStringList> PaymentDialog::paidOrders(ApiService *api) {
    QStringList numbers;
    try {
        // Quiet: the member asked for nothing, and an order not known to be paid stays as shown.
        const PaginationParams newest{1, kPaidOrdersLooked};
        const QString paid = QStringLiteral("ok");
        UserOrderApi orders(api->quiet());
        const PaginationResult<UserOrder> page = co_await orders.getUserOrderPage(newest, paid);
        for (const UserOrder &order : page.list)
            numbers.append(order.orderNo);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("查询订单状态失败: ") + QString::fromUtf8(e.what());
    }
    co_return numbers;
}

void PaymentDialog::takePaidOrders(const QStringList &paidOrderNos) {
    if (isClosing())
        return;
    if (m_state.takePaidOrders(paidOrderNos))
        becomePaid();
}

void PaymentDialog::becomePaid() {
    // The order on hand is paid: its code no longer counts down to a new one.
    m_codeGeneration.invalidate();
    render();
    // The one way on is "确认": it takes the keyboard, and Enter presses it.
    setDefaultButton(m_successView->button());
    m_successView->button()->setFocus(Qt::OtherFocusReason);
    emit paid();
}

void PaymentDialog::confirmSuccess() { close(); }

void PaymentDialog::onFinished() {
    // However the success view is closed, the paid purchase goes on to what follows it.
    if (!m_state.isPaid() || !m_state.takeSuccessCall())
        return;
    const auto onSuccess = m_options.onSuccess;
    if (onSuccess)
        onSuccess();
}

QWidget *PaymentDialog::buildHeader() {
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 12, 12);
    row->addWidget(payment_text::label(m_options.title, 16, true, header));
    row->addStretch();
    auto *close = new CloseButton(
        CloseButton::panel(), [this] { this->close(); }, header);
    close->setObjectName(QStringLiteral("paymentCloseButton"));
    row->addWidget(close);
    return header;
}

void PaymentDialog::render() {
    m_pages->setCurrentWidget(m_state.isPaid() ? static_cast<QWidget *>(m_successView) : m_pages->widget(0));
    m_successView->setAmount(m_state.amount());
    m_orderColumn->render(m_state);
}

} // namespace kivo

#include "payment_dialog.moc"
