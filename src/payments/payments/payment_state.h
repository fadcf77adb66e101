#pragma once

#include "models/wallet/payment_qr_code.h"
#include "models/wallet/user_property.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// What the payment dialog knows: the pay type and amount, the order on hand and its countdown, every
// order it has created, the member's balance, and whether the purchase is paid.
class PaymentState {
public:
    struct PayType {
        QString key;
        QString label;
        QString icon;
    };

    static inline const QString kWeChat = QStringLiteral("WeChat");
    static inline const QString kAlipay = QStringLiteral("Alipay");
    static inline const QString kBalance = QStringLiteral("balance");
    // In the order the tiles show.
    static const QList<PayType> &allPayTypes();
    // Text that does not parse counts as 0.
    static double amountNumber(const QString &amount);

    PaymentState(QString amount, bool allowBalance);

    bool allowsBalance() const { return m_allowBalance; }
    QStringList payTypes() const;
    const QString &payType() const { return m_payType; }
    bool paysFromBalance() const { return m_payType == kBalance; }
    const QString &amount() const { return m_amount; }
    bool isLoading() const { return m_isLoading; }
    bool isPaying() const { return m_isPaying; }
    bool isPaid() const { return m_isPaid; }
    const std::optional<PaymentQRCode> &paymentCode() const { return m_paymentCode; }
    // An order that may be paid from the balance.
    bool hasOrder() const { return m_paymentCode && !m_paymentCode->orderNo.isEmpty(); }
    int qrCountdown() const { return m_qrCountdown; }
    int refreshSecond() const { return m_refreshSecond; }
    const UserProperty &userProperty() const { return m_userProperty; }
    const QString &remainingBalance() const { return m_remainingBalance; }

    void setAmount(const QString &amount) { m_amount = amount; }
    // False when that pay type is already chosen.
    bool choosePayType(const QString &payType);
    // A new order is asked for: the one on hand belongs to the former amount or pay type.
    void startOrder();
    // Every order this dialog created counts for its notices, even one a newer order replaced.
    void rememberOrder(const std::optional<PaymentQRCode> &code);
    // The reply to the latest order request; none when it failed.
    void takeOrder(std::optional<PaymentQRCode> code);
    // The code's countdown starts again; false for the balance, which shows no code.
    bool restartCountdown();
    void takeProperty(const UserProperty &property);
    // The balance did not load: its placeholders stay, and the view offers to ask again.
    bool propertyFailed() const { return m_propertyFailed; }
    void setPropertyFailed(bool failed) { m_propertyFailed = failed; }
    // False when a payment is under way or there is no order to pay.
    bool startPaying();
    void finishPaying() { m_isPaying = false; }
    // A "pay_notice" body; true when it tells this dialog's purchase is paid.
    bool takePaymentNotice(const QJsonObject &body);
    // The numbers of every order this dialog created.
    QStringList orderNos() const { return QStringList(m_orderNos.cbegin(), m_orderNos.cend()); }
    // The numbers of paid orders, as the server lists them; true when one is this dialog's and it was not paid yet.
    bool takePaidOrders(const QStringList &paidOrderNos);
    // True only the first time: the success callback runs once.
    bool takeSuccessCall();

private:
    bool m_allowBalance;
    QString m_payType = kWeChat;
    QString m_amount;
    int m_qrCountdown = 0;
    int m_refreshSecond = 60;
    std::optional<PaymentQRCode> m_paymentCode;
    bool m_isLoading = true;
    bool m_isPaying = false;
    bool m_isPaid = false;
    bool m_successCalled = false;
    UserProperty m_userProperty{QStringLiteral("--"), QStringLiteral("0"), QStringLiteral("--")};
    bool m_propertyFailed = false;
    QString m_remainingBalance = QStringLiteral("--");
    QSet<QString> m_orderNos;
};

} // namespace kivo
