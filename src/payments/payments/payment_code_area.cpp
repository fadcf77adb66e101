#include "payments/payment_code_area.h"
#include "theme/tokens/status_colors.h"

#include "controls/text_button.h"
#include "payments/countdown_text.h"
#include "payments/payment_box.h"
#include "payments/payment_state.h"
#include "payments/payment_text.h"
#include "payments/qr_code_view.h"
#include "theme/theme_helper.h"
#include "views/busy_spinner.h"
#include "views/load_error_line.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

PaymentCodeArea::PaymentCodeArea(ImageLoader &images, Callbacks callbacks, QWidget *parent)
    : QStackedWidget(parent), m_callbacks(std::move(callbacks)) {
    m_spinnerView = new QWidget(this);
    auto *spinLayout = new QVBoxLayout(m_spinnerView);
    spinLayout->addWidget(new BusySpinner(32, 3, std::nullopt, m_spinnerView), 0, Qt::AlignCenter);
    addWidget(m_spinnerView);
    addWidget(buildQrView(images));
    addWidget(buildFailureView());
    addWidget(buildBalanceView());
}

QWidget *PaymentCodeArea::buildQrView(ImageLoader &images) {
    m_qrView = new QWidget(this);
    auto *column = new QVBoxLayout(m_qrView);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    m_qr = new QrCodeView(images, m_qrView);
    column->addWidget(m_qr, 0, Qt::AlignHCenter);
    auto *strip = new PaymentBox(m_qrView, false, true);
    auto *stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(8, 8, 8, 8);
    stripColumn->setSpacing(4);
    m_qrHint = payment_text::label(QString(), 14, false, strip);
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

QWidget *PaymentCodeArea::buildFailureView() {
    m_failureView = new QWidget(this);
    auto *column = new QVBoxLayout(m_failureView);
    column->addStretch();
    m_failureIcon = new QLabel(m_failureView);
    m_failureIcon->setFixedSize(60, 60);
    m_failureIcon->setScaledContents(true);
    column->addWidget(m_failureIcon, 0, Qt::AlignHCenter);
    m_failureText = payment_text::label(QStringLiteral("二维码加载失败"), 14, false, m_failureView);
    m_failureText->setObjectName(QStringLiteral("qrFailureText"));
    column->addWidget(m_failureText, 0, Qt::AlignHCenter);
    m_refreshButton = new TextButton(QStringLiteral("点击刷新"), TextButton::Tone::primary, m_failureView);
    connect(m_refreshButton, &TextButton::clicked, this, [this] { m_callbacks.refresh(); });
    column->addWidget(m_refreshButton, 0, Qt::AlignHCenter);
    column->addStretch();
    return m_failureView;
}

QWidget *PaymentCodeArea::buildBalanceView() {
    m_balanceView = new QWidget(this);
    auto *column = new QVBoxLayout(m_balanceView);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    // A balance that did not load says so over its "--", with 重试.
    m_balanceFailure = new LoadErrorLine(
        QStringLiteral("余额加载失败"),
        [this] {
            if (m_callbacks.retryBalance)
                m_callbacks.retryBalance();
        },
        m_balanceView);
    m_balanceFailure->setObjectName(QStringLiteral("balanceFailure"));
    m_balanceFailure->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_balanceFailure);
    for (const QString &name : {QStringLiteral("可用柯币"), QStringLiteral("扣减柯币"), QStringLiteral("扣减后剩余"),
                                QStringLiteral("手机号码")}) {
        auto *row = new QHBoxLayout;
        row->addWidget(payment_text::label(name, 14, false, m_balanceView));
        row->addStretch();
        auto *value = payment_text::label(QString(), 14, name != QLatin1String("手机号码"), m_balanceView);
        value->setObjectName(QStringLiteral("balanceRow_") + name);
        row->addWidget(value);
        m_balanceRows.insert(name, value);
        column->addLayout(row);
    }
    column->addSpacing(6);
    column->addWidget(payment_text::label(QStringLiteral("验证码"), 14, false, m_balanceView));
    VerifyCodeInput::Options options;
    options.hintText = QStringLiteral("请输入验证码");
    options.buttonText = QStringLiteral("发送验证码");
    options.seconds = 60;
    options.prefixIcon = QStringLiteral("lock");
    options.onSend = m_callbacks.sendCode;
    m_codeInput = new VerifyCodeInput(options, m_balanceView);
    column->addWidget(m_codeInput);
    column->addStretch();
    return m_balanceView;
}

void PaymentCodeArea::render(const PaymentState &state) {
    const bool balance = state.paysFromBalance();
    const std::optional<PaymentQRCode> &code = state.paymentCode();
    QWidget *view = m_spinnerView;
    bool hasCode = code && !code->qrCode.isEmpty();
    if (!state.isLoading() && hasCode && !balance)
        hasCode = m_qr->setCode(code->qrCode, code->logoSrc);
    if (state.isLoading())
        view = m_spinnerView;
    else if (balance)
        view = m_balanceView;
    else if (hasCode)
        view = m_qrView;
    else
        view = m_failureView;
    setCurrentWidget(view);

    const bool alipay = state.payType() == PaymentState::kAlipay;
    const auto &types = PaymentState::allPayTypes();
    m_qr->setAccessibleName(alipay ? QStringLiteral("支付宝支付二维码") : QStringLiteral("微信支付二维码"));
    m_qrHint->setText(alipay ? QStringLiteral("请使用支付宝扫码支付") : QStringLiteral("请使用微信扫码支付"));
    m_failureIcon->setPixmap(QPixmap(alipay ? types.at(1).icon : types.at(0).icon));
    payment_text::setColor(m_failureText, ThemeHelper::errorColor());

    renderCountdown(view == m_qrView && !state.isPaid(), state);

    m_balanceFailure->setVisible(state.propertyFailed());
    m_balanceRows.value(QStringLiteral("可用柯币"))->setText(state.userProperty().balance);
    auto *deduct = m_balanceRows.value(QStringLiteral("扣减柯币"));
    deduct->setText(QStringLiteral("-") + QString::number(PaymentState::amountNumber(state.amount()), 'f', 2));
    payment_text::setColor(deduct, tokens::status().error);
    auto *remaining = m_balanceRows.value(QStringLiteral("扣减后剩余"));
    remaining->setText(state.remainingBalance());
    payment_text::setColor(remaining, ThemeHelper::primaryColor());
    m_balanceRows.value(QStringLiteral("手机号码"))->setText(state.userProperty().maskedPhone());
}

void PaymentCodeArea::renderCountdown(bool counting, const PaymentState &state) {
    // The countdown line lives while a code is shown; each new code starts a fresh one.
    if (!counting && m_countdown) {
        // deleteLater: the line may be inside its own tick.
        m_countdown->hide();
        m_countdown->deleteLater();
        m_countdown = nullptr;
    } else if (counting && !m_countdown) {
        m_countdown = new CountdownText(
            state.qrCountdown(), state.refreshSecond(), [this] { m_callbacks.refresh(); }, m_callbacks.countdownTickMs,
            m_countdownSlot);
        m_countdownSlot->layout()->addWidget(m_countdown);
    } else if (counting && m_lastInitial != state.qrCountdown()) {
        m_countdown->setInitialCountdown(state.qrCountdown());
    }
    m_lastInitial = state.qrCountdown();
}

} // namespace kivo
