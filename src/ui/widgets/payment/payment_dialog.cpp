#include "widgets/payment/payment_dialog.h"

#include "api/captcha/captcha_api.h"
#include "api/user/sms_api.h"
#include "api/wallet/user_property_api.h"
#include "services/api_service.h"
#include "services/toaster.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "utils/start_detached.h"
#include "widgets/busy_spinner.h"
#include "widgets/captcha/block_puzzle_captcha.h"
#include "widgets/form/app_button.h"
#include "widgets/form/text_button.h"
#include "widgets/form/verify_code_input.h"
#include "widgets/payment/qr_code_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace kivo {

namespace {

constexpr int kCodeBox = 300;
constexpr int kRightWidth = 380;
constexpr int kLeftMaxWidth = 540;

struct PayTypeInfo {
    QString key;
    QString label;
    QString icon;
};

const QList<PayTypeInfo> &allPayTypes() {
    static const QList<PayTypeInfo> types{
        {PaymentDialog::kWeChat, QStringLiteral("微信支付"), QStringLiteral(":/assets/images/login/wechat.png")},
        {PaymentDialog::kAlipay, QStringLiteral("支付宝支付"), QStringLiteral(":/assets/images/login/ailpay.png")},
        {PaymentDialog::kBalance, QStringLiteral("柯币支付"), QStringLiteral(":/assets/images/login/balance.png")}};
    return types;
}

// Text that does not parse counts as 0.
double amountNumber(const QString &amount) {
    bool ok = false;
    const double value = amount.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

QLabel *paymentLabel(const QString &text, int size, bool bold, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setFont(pixelFont(l->font(), size, bold));
    return l;
}

// The application style sheet colours labels; a theme colour of their own goes in through their sheet.
void setTextColor(QWidget *widget, const QColor &color) {
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
}

// A box with a thin border in the divider colour, optionally tinted.
class PaymentDialogBox : public QWidget {
public:
    explicit PaymentDialogBox(QWidget *parent, bool border = true, bool tinted = false)
        : QWidget(parent), m_border(border), m_tinted(tinted) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        if (m_tinted)
            p.fillRect(rect(), ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.06));
        if (m_border) {
            p.setPen(ThemeHelper::dividerColor());
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    bool m_border;
    bool m_tinted;
};

// One pay-type option: the icon over the label, primary when chosen.
class PayTile : public QWidget {
public:
    PayTile(const PayTypeInfo &info, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_info(info), m_onTap(std::move(onTap)), m_icon(info.icon) {
        setObjectName(QStringLiteral("payTile_") + info.key);
        setFixedSize(100, 64);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(info.label);
    }
    void setChosen(bool chosen) {
        m_chosen = chosen;
        update();
    }
    bool isChosen() const { return m_chosen; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ThemeHelper::primaryColor();
        p.setPen(QPen(m_chosen ? primary : ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.drawPixmap(QRect((width() - 24) / 2, 10, 24, 24), m_icon);
        p.setFont(pixelFont(font(), 12, false));
        p.setPen(m_chosen ? primary : ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.6));
        p.drawText(QRect(0, 38, width(), 20), Qt::AlignCenter, m_info.label);
    }

private:
    PayTypeInfo m_info;
    std::function<void()> m_onTap;
    QPixmap m_icon;
    bool m_chosen = false;
};

// The success view's check mark.
class CheckCircle : public QWidget {
public:
    explicit CheckCircle(QWidget *parent) : QWidget(parent) { setFixedSize(80, 80); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        IconFont::paint(p, QRectF(rect()), QStringLiteral("check_circle"), ThemeHelper::tokens().status.success);
    }
};

// Resolves once the captcha closes: with the token when it was solved, empty otherwise.
class CaptchaOutcome : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString token;
signals:
    void closed();
};

// The left panel beside the payment area, capped in width, with a thin divider after it.
class LeftPanelFrame : public QWidget {
public:
    LeftPanelFrame(QWidget *content, QWidget *parent) : QWidget(parent) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        content->setParent(this);
        content->setMaximumWidth(kLeftMaxWidth);
        row->addWidget(content);
        auto *line = new QWidget(this);
        line->setFixedWidth(1);
        line->setAutoFillBackground(false);
        line->setObjectName(QStringLiteral("paymentLeftDivider"));
        row->addWidget(line);
        m_line = line;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(m_line->geometry(), ThemeHelper::dividerColor());
    }

private:
    QWidget *m_line;
};

} // namespace

// ---- CountdownText ------------------------------------------------------------------------------

CountdownText::CountdownText(int initialCountdown, int refreshSecond, std::function<void()> onRefresh, int tickMs,
                             QWidget *parent)
    : QLabel(parent), m_countdown(initialCountdown), m_refreshSecond(refreshSecond), m_onRefresh(std::move(onRefresh)) {
    setObjectName(QStringLiteral("countdownText"));
    setFont(pixelFont(font(), 12, false));
    setAlignment(Qt::AlignCenter);
    setTextColor(this, ThemeHelper::secondaryTextColor());
    m_timer = new QTimer(this);
    m_timer->setInterval(tickMs);
    connect(m_timer, &QTimer::timeout, this, &CountdownText::tick);
    m_timer->start();
    showCount();
}

void CountdownText::setInitialCountdown(int value) {
    m_countdown = value;
    showCount();
}

void CountdownText::tick() {
    if (m_countdown < 1) {
        m_countdown = m_refreshSecond;
        const auto refresh = m_onRefresh;
        showCount();
        if (refresh)
            refresh(); // may replace this line
        return;
    }
    --m_countdown;
    showCount();
}

void CountdownText::showCount() {
    setText(QStringLiteral("二维码剩余") + QString::number(m_countdown) + QStringLiteral("秒刷新"));
}

// ---- PaymentDialog ------------------------------------------------------------------------------

PaymentDialog::PaymentDialog(QWidget *context, PaymentServices services, Options options)
    : OverlayDialog(context), m_services(services), m_options(std::move(options)) {
    setObjectName(QStringLiteral("paymentDialog"));
    setBarrierDismissible(true);
    setPanelShape(8, false);
    m_amount = m_options.amount;

    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pages = new QStackedWidget(panel());
    m_pages->setFixedHeight(kHeight);
    column->addWidget(m_pages);

    auto *form = new QWidget(m_pages);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(0);
    formColumn->addWidget(buildHeader());
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    if (m_options.leftPanelBuilder) {
        if (QWidget *left = m_options.leftPanelBuilder(*this))
            body->addWidget(new LeftPanelFrame(left, form));
    }
    body->addWidget(buildRightColumn());
    formColumn->addLayout(body, 1);
    m_pages->addWidget(form);
    m_pages->addWidget(buildSuccessView());

    // Registered before the first order is asked for, so no push is missed.
    QPointer<PaymentDialog> self(this);
    m_listener = m_services.webSocket.addListener(QStringLiteral("pay_notice"), [self](const QJsonObject &body) {
        if (self)
            self->handlePaymentNotification(body);
    });
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &PaymentDialog::render);
    render();
    QTimer::singleShot(0, this, &PaymentDialog::refreshQRCode);
    fetchUserProperty();
}

PaymentDialog::~PaymentDialog() { m_services.webSocket.removeListener(QStringLiteral("pay_notice"), m_listener); }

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

QStringList PaymentDialog::payTypes() const {
    QStringList keys;
    for (const PayTypeInfo &info : allPayTypes())
        if (info.key != kBalance || m_options.allowBalance)
            keys.append(info.key);
    return keys;
}

QWidget *PaymentDialog::payTypeTile(const QString &payType) const { return m_tiles.value(payType); }

QWidget *PaymentDialog::currentCodeView() const { return m_codeArea->currentWidget(); }

QLabel *PaymentDialog::balanceValueLabel(const QString &row) const { return m_balanceRows.value(row); }

void PaymentDialog::updateAmount(const QString &amount) {
    m_amount = amount;
    render();
    fetchUserProperty();
    refreshQRCode();
}

void PaymentDialog::choosePayType(const QString &payType) {
    if (payType == m_payType)
        return;
    m_payType = payType;
    render();
    refreshQRCode();
}

void PaymentDialog::refreshQRCode() {
    if (isClosing())
        return;
    m_isLoading = true;
    // The order shown belongs to the former amount or pay type: nothing may pay it from here.
    m_paymentCode.reset();
    render();
    startDetached(runRefresh(this, m_codeGeneration.next(), m_options.onGetQrCode, m_payType));
}

QCoro::Task<void> PaymentDialog::runRefresh(QPointer<PaymentDialog> self, quint64 ticket, GetQrCode get,
                                            QString payType) {
    std::optional<PaymentQRCode> code;
    bool failed = false;
    try {
        if (!get)
            throw std::runtime_error("no order function");
        auto request = get(payType);
        code = co_await request;
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (code && !code->orderNo.isEmpty())
        self->m_orderNos.insert(code->orderNo);
    if (!self->m_codeGeneration.isCurrent(ticket) || self->isClosing())
        co_return;
    self->m_isLoading = false;
    if (failed || !code) {
        self->m_paymentCode.reset();
    } else {
        self->m_paymentCode = code;
        // A code valid for no time would create orders without pause.
        self->m_refreshSecond = qMax(1, code->refreshSecond);
        self->startQrRefreshTimer();
    }
    self->render();
}

void PaymentDialog::startQrRefreshTimer() {
    if (m_options.allowBalance && m_payType == kBalance)
        return;
    m_qrCountdown = m_refreshSecond;
    render();
}

void PaymentDialog::fetchUserProperty() {
    if (!m_options.allowBalance)
        return;
    startDetached(runFetchProperty(this, m_propertyGeneration.next(), &m_services.api));
}

QCoro::Task<void> PaymentDialog::runFetchProperty(QPointer<PaymentDialog> self, quint64 ticket, ApiService *api) {
    UserPropertyApi client(*api);
    UserProperty property;
    try {
        property = co_await client.getProperty();
    } catch (...) {
        co_return; // the placeholders stay
    }
    if (!self || !self->m_propertyGeneration.isCurrent(ticket))
        co_return;
    self->m_userProperty = property;
    self->updateRemaining();
    self->render();
}

void PaymentDialog::updateRemaining() {
    if (m_userProperty.balance != QLatin1String("--"))
        m_remainingBalance = QString::number(m_userProperty.balanceValue() - amountNumber(m_amount), 'f', 2);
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
    if (m_isPaying || !m_paymentCode || m_paymentCode->orderNo.isEmpty())
        return;
    m_isPaying = true;
    render();
    startDetached(runBalancePay(this, m_options.onBalancePay, m_paymentCode->orderNo, m_codeInput->field()->text()));
}

QCoro::Task<void> PaymentDialog::runBalancePay(QPointer<PaymentDialog> self, BalancePay pay, QString orderNo,
                                               QString code) {
    try {
        if (pay) {
            auto request = pay(orderNo, code);
            co_await request;
        }
    } catch (...) {
        // The REST client has shown the error; success only ever comes from the push.
    }
    if (!self)
        co_return;
    self->m_isPaying = false;
    self->render();
}

void PaymentDialog::handlePaymentNotification(const QJsonObject &body) {
    if (body.value(QStringLiteral("state")).toString() != QLatin1String("ok") || isClosing())
        return;
    // A notice that names an order counts only for an order of this dialog.
    const QString orderNo = body.value(QStringLiteral("orderNo")).toString();
    if (!orderNo.isEmpty() && !m_orderNos.contains(orderNo))
        return;
    m_isPaid = true;
    render();
}

void PaymentDialog::confirmSuccess() {
    if (m_successCalled)
        return;
    m_successCalled = true;
    const auto onSuccess = m_options.onSuccess;
    close();
    if (onSuccess)
        onSuccess();
}

// ---- Views ------------------------------------------------------------------------------------

QWidget *PaymentDialog::buildHeader() {
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 12, 12);
    row->addWidget(paymentLabel(m_options.title, 16, true, header));
    row->addStretch();
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("paymentCloseButton"));
    close->setIcon(IconFont::icon(QStringLiteral("close"), 20));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { this->close(); });
    row->addWidget(close);
    return header;
}

QWidget *PaymentDialog::buildRightColumn() {
    auto *right = new QWidget;
    right->setFixedWidth(kRightWidth);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(16);

    auto *box = new PaymentDialogBox(right);
    box->setFixedSize(kCodeBox, kCodeBox);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    m_codeArea = new QStackedWidget(box);
    boxLayout->addWidget(m_codeArea);
    m_spinnerView = new QWidget(m_codeArea);
    auto *spinLayout = new QVBoxLayout(m_spinnerView);
    spinLayout->addWidget(new BusySpinner(32, 3, std::nullopt, m_spinnerView), 0, Qt::AlignCenter);
    m_codeArea->addWidget(m_spinnerView);
    m_codeArea->addWidget(buildQrView());
    m_codeArea->addWidget(buildFailureView());
    m_codeArea->addWidget(buildBalanceView());
    column->addWidget(box, 0, Qt::AlignHCenter);

    auto *options = new QHBoxLayout;
    options->setSpacing(12);
    options->addStretch();
    for (const QString &key : payTypes()) {
        const auto it = std::find_if(allPayTypes().begin(), allPayTypes().end(),
                                     [&key](const PayTypeInfo &info) { return info.key == key; });
        auto *tile = new PayTile(
            *it, [this, key] { choosePayType(key); }, right);
        m_tiles.insert(key, tile);
        options->addWidget(tile);
    }
    options->addStretch();
    column->addLayout(options);
    column->addStretch();

    auto *bar = new PaymentDialogBox(right, false);
    bar->setFixedHeight(60);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(20, 0, 20, 0);
    barRow->addWidget(paymentLabel(QStringLiteral("订单金额: "), 16, true, bar));
    m_orderAmount = paymentLabel(QString(), 16, true, bar);
    m_orderAmount->setObjectName(QStringLiteral("orderAmount"));
    barRow->addWidget(m_orderAmount);
    barRow->addStretch();
    AppButtonOptions pay;
    pay.width = 100;
    pay.height = 36;
    pay.text = QStringLiteral("确认支付");
    pay.loadingText = QStringLiteral("支付中...");
    pay.padding = {8, 4, 8, 4};
    pay.onPressed = [this] { payFromBalance(); };
    m_payButton = new AppButton(pay, bar);
    m_payButton->setObjectName(QStringLiteral("balancePayButton"));
    barRow->addWidget(m_payButton);
    column->addWidget(bar);
    // The order bar's top border.
    auto *divider = new QWidget(right);
    divider->setFixedHeight(1);
    divider->setObjectName(QStringLiteral("orderBarDivider"));
    divider->setAutoFillBackground(true);
    column->insertWidget(column->indexOf(bar), divider);
    return right;
}

QWidget *PaymentDialog::buildQrView() {
    m_qrView = new QWidget(m_codeArea);
    auto *column = new QVBoxLayout(m_qrView);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    m_qr = new QrCodeView(m_services.images, m_qrView);
    column->addWidget(m_qr, 0, Qt::AlignHCenter);
    auto *strip = new PaymentDialogBox(m_qrView, false, true);
    auto *stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(8, 8, 8, 8);
    stripColumn->setSpacing(4);
    m_qrHint = paymentLabel(QString(), 14, false, strip);
    m_qrHint->setAlignment(Qt::AlignCenter);
    stripColumn->addWidget(m_qrHint);
    m_countdownSlot = new QWidget(strip);
    auto *slotLayout = new QVBoxLayout(m_countdownSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    stripColumn->addWidget(m_countdownSlot);
    column->addWidget(strip);
    column->addStretch();
    return m_qrView;
}

QWidget *PaymentDialog::buildFailureView() {
    m_failureView = new QWidget(m_codeArea);
    auto *column = new QVBoxLayout(m_failureView);
    column->addStretch();
    m_failureIcon = new QLabel(m_failureView);
    m_failureIcon->setFixedSize(60, 60);
    m_failureIcon->setScaledContents(true);
    column->addWidget(m_failureIcon, 0, Qt::AlignHCenter);
    auto *error = paymentLabel(QStringLiteral("二维码加载失败"), 14, false, m_failureView);
    error->setObjectName(QStringLiteral("qrFailureText"));
    column->addWidget(error, 0, Qt::AlignHCenter);
    m_refreshButton = new TextButton(QStringLiteral("点击刷新"), TextButton::Tone::primary, m_failureView);
    connect(m_refreshButton, &TextButton::clicked, this, &PaymentDialog::refreshQRCode);
    column->addWidget(m_refreshButton, 0, Qt::AlignHCenter);
    column->addStretch();
    return m_failureView;
}

QWidget *PaymentDialog::buildBalanceView() {
    m_balanceView = new QWidget(m_codeArea);
    auto *column = new QVBoxLayout(m_balanceView);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    for (const QString &name : {QStringLiteral("可用柯币"), QStringLiteral("扣减柯币"), QStringLiteral("扣减后剩余"),
                                QStringLiteral("手机号码")}) {
        auto *row = new QHBoxLayout;
        row->addWidget(paymentLabel(name, 14, false, m_balanceView));
        row->addStretch();
        auto *value = paymentLabel(QString(), 14, name != QLatin1String("手机号码"), m_balanceView);
        value->setObjectName(QStringLiteral("balanceRow_") + name);
        row->addWidget(value);
        m_balanceRows.insert(name, value);
        column->addLayout(row);
    }
    column->addSpacing(6);
    column->addWidget(paymentLabel(QStringLiteral("验证码"), 14, false, m_balanceView));
    VerifyCodeInput::Options options;
    options.hintText = QStringLiteral("请输入验证码");
    options.buttonText = QStringLiteral("发送验证码");
    options.seconds = 60;
    options.prefixIcon = QStringLiteral("lock");
    QPointer<PaymentDialog> self(this);
    ApiService *api = &m_services.api;
    Toaster *toasts = &m_services.toasts;
    options.onSend = [self, api, toasts]() { return runSendCode(self, api, toasts); };
    m_codeInput = new VerifyCodeInput(options, m_balanceView);
    column->addWidget(m_codeInput);
    column->addStretch();
    return m_balanceView;
}

QWidget *PaymentDialog::buildSuccessView() {
    m_successView = new QWidget(m_pages);
    m_successView->setObjectName(QStringLiteral("paymentSuccessView"));
    m_successView->setMinimumWidth(kRightWidth);
    auto *column = new QVBoxLayout(m_successView);
    column->setSpacing(16);
    column->addStretch();
    column->addWidget(new CheckCircle(m_successView), 0, Qt::AlignHCenter);
    column->addWidget(paymentLabel(QStringLiteral("支付成功"), 24, true, m_successView), 0, Qt::AlignHCenter);
    m_successAmount = paymentLabel(QString(), 36, true, m_successView);
    column->addWidget(m_successAmount, 0, Qt::AlignHCenter);
    AppButtonOptions ok;
    ok.width = 200;
    ok.height = 48;
    ok.text = QStringLiteral("确认");
    ok.onPressed = [this] { confirmSuccess(); };
    m_successButton = new AppButton(ok, m_successView);
    m_successButton->setObjectName(QStringLiteral("paymentSuccessButton"));
    column->addWidget(m_successButton, 0, Qt::AlignHCenter);
    column->addStretch();
    return m_successView;
}

void PaymentDialog::render() {
    const QColor price = ThemeHelper::tokens().wallet.price;
    const QColor success = ThemeHelper::tokens().status.success;
    if (auto *divider = panel()->findChild<QWidget *>(QStringLiteral("orderBarDivider"))) {
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, ThemeHelper::dividerColor());
        divider->setPalette(palette);
    }
    m_pages->setCurrentWidget(m_isPaid ? m_successView : m_pages->widget(0));
    m_successAmount->setText(QStringLiteral("￥") + m_amount);
    setTextColor(m_successAmount, success);
    m_orderAmount->setText(QStringLiteral("¥ ") + m_amount);
    setTextColor(m_orderAmount, price);

    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it)
        static_cast<PayTile *>(it.value())->setChosen(it.key() == m_payType);

    const bool balance = m_payType == kBalance;
    m_payButton->setVisible(m_options.allowBalance && balance);
    m_payButton->setLoading(m_isPaying);
    m_payButton->setButtonDisabled(!m_paymentCode || m_paymentCode->orderNo.isEmpty());

    QWidget *view = m_spinnerView;
    bool hasCode = m_paymentCode && !m_paymentCode->qrCode.isEmpty();
    if (!m_isLoading && hasCode && !balance)
        hasCode = m_qr->setCode(m_paymentCode->qrCode, m_paymentCode->logoSrc);
    if (m_isLoading)
        view = m_spinnerView;
    else if (balance)
        view = m_balanceView;
    else if (hasCode)
        view = m_qrView;
    else
        view = m_failureView;
    m_codeArea->setCurrentWidget(view);

    const bool alipay = m_payType == kAlipay;
    m_qr->setAccessibleName(alipay ? QStringLiteral("支付宝支付二维码") : QStringLiteral("微信支付二维码"));
    m_qrHint->setText(alipay ? QStringLiteral("请使用支付宝扫码支付") : QStringLiteral("请使用微信扫码支付"));
    m_failureIcon->setPixmap(QPixmap(alipay ? allPayTypes().at(1).icon : allPayTypes().at(0).icon));
    if (auto *failure = m_failureView->findChild<QLabel *>(QStringLiteral("qrFailureText")))
        setTextColor(failure, ThemeHelper::errorColor());

    // The countdown line lives while a code is shown; each new code starts a fresh one.
    const bool counting = view == m_qrView && !m_isPaid;
    if (!counting && m_countdown) {
        // deleteLater: the line may be inside its own tick.
        m_countdown->hide();
        m_countdown->deleteLater();
        m_countdown = nullptr;
    } else if (counting && !m_countdown) {
        m_countdown = new CountdownText(
            m_qrCountdown, m_refreshSecond, [this] { refreshQRCode(); }, m_options.countdownTickMs, m_countdownSlot);
        m_countdownSlot->layout()->addWidget(m_countdown);
    } else if (counting && m_lastInitial != m_qrCountdown) {
        m_countdown->setInitialCountdown(m_qrCountdown);
    }
    m_lastInitial = m_qrCountdown;

    m_balanceRows.value(QStringLiteral("可用柯币"))->setText(m_userProperty.balance);
    auto *deduct = m_balanceRows.value(QStringLiteral("扣减柯币"));
    deduct->setText(QStringLiteral("-") + QString::number(amountNumber(m_amount), 'f', 2));
    setTextColor(deduct, ThemeHelper::tokens().status.error);
    auto *remaining = m_balanceRows.value(QStringLiteral("扣减后剩余"));
    remaining->setText(m_remainingBalance);
    setTextColor(remaining, ThemeHelper::primaryColor());
    m_balanceRows.value(QStringLiteral("手机号码"))->setText(m_userProperty.maskedPhone());
}

} // namespace kivo

#include "payment_dialog.moc"
