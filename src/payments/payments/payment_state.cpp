#include "payments/payment_state.h"

namespace kivo {

const QList<PaymentState::PayType> &PaymentState::allPayTypes() {
    static const QList<PayType> types{
        {kWeChat, QStringLiteral("微信支付"), QStringLiteral(":/assets/images/login/wechat.png")},
        {kAlipay, QStringLiteral("支付宝支付"), QStringLiteral(":/assets/images/login/ailpay.png")},
        {kBalance, QStringLiteral("柯币支付"), QStringLiteral(":/assets/images/login/balance.png")}};
    return types;
}

double PaymentState::amountNumber(const QString &amount) {
    bool ok = false;
    const double value = amount.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

PaymentState::PaymentState(QString amount, bool allowBalance)
    : m_allowBalance(allowBalance), m_amount(std::move(amount)) {}

QStringList PaymentState::payTypes() const {
    QStringList keys;
    for (const PayType &type : allPayTypes())
        if (type.key != kBalance || m_allowBalance)
            keys.append(type.key);
    return keys;
}

bool PaymentState::choosePayType(const QString &payType) {
    if (payType == m_payType)
        return false;
    m_payType = payType;
    return true;
}

void PaymentState::startOrder() {
    m_isLoading = true;
    m_paymentCode.reset();
}

void PaymentState::rememberOrder(const std::optional<PaymentQRCode> &code) {
    if (code && !code->orderNo.isEmpty())
        m_orderNos.insert(code->orderNo);
}

void PaymentState::takeOrder(std::optional<PaymentQRCode> code) {
    m_isLoading = false;
    if (!code) {
        m_paymentCode.reset();
        return;
    }
    m_paymentCode = std::move(code);
    // A code valid for no time would create orders without pause.
    m_refreshSecond = qMax(1, m_paymentCode->refreshSecond);
}

bool PaymentState::restartCountdown() {
    if (m_allowBalance && m_payType == kBalance)
        return false;
    m_qrCountdown = m_refreshSecond;
    return true;
}

void PaymentState::takeProperty(const UserProperty &property) {
    m_userProperty = property;
    if (m_userProperty.balance != QLatin1String("--"))
        m_remainingBalance = QString::number(m_userProperty.balanceValue() - amountNumber(m_amount), 'f', 2);
}

bool PaymentState::startPaying() {
    if (m_isPaying || !hasOrder())
        return false;
    m_isPaying = true;
    return true;
}

bool PaymentState::takePaymentNotice(const QJsonObject &body) {
    if (body.value(QStringLiteral("state")).toString() != QLatin1String("ok"))
        return false;
    // A notice that names an order counts only for an order of this dialog.
    const QString orderNo = body.value(QStringLiteral("orderNo")).toString();
    if (!orderNo.isEmpty() && !m_orderNos.contains(orderNo))
        return false;
    m_isPaid = true;
    return true;
}

bool PaymentState::takePaidOrders(const QStringList &paidOrderNos) {
    if (m_isPaid)
        return false;
    for (const QString &orderNo : paidOrderNos)
        if (!orderNo.isEmpty() && m_orderNos.contains(orderNo)) {
            m_isPaid = true;
            return true;
        }
    return false;
}

bool PaymentState::takeSuccessCall() {
    if (m_successCalled)
        return false;
    m_successCalled = true;
    return true;
}

} // namespace kivo
