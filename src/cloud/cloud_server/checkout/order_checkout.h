#pragma once

#include "payments/payment_dialog.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

// Pricing and paying one order of a rented server: buying, renewing or upgrading it. The price belongs to the
// member's present choice: each new choice asks again and only the reply to the latest request is taken, so a late
// reply of an earlier choice never stands. Paying opens the payment dialog for the price shown; the page says how
// an order is created and paid and what follows a confirmed payment.
class OrderCheckout : public QObject {
    Q_OBJECT
public:
    // Asks the price of the present choice; a failure, or a reply that is no price, throws.
    using PriceRequest = std::function<QCoro::Task<QString>()>;

    struct Order {
        // Creates the order for the dialog's pay type (each call a new order); a failure throws.
        std::function<QCoro::Task<PaymentQRCode>(QString payType)> create;
        PaymentDialog::BalancePay payFromBalance;
        // After the member has confirmed the dialog's success view.
        std::function<void()> onPaid;
        // What the page says of an order that could not be created, besides the dialog's failed code; optional.
        std::function<void(const QString &error)> onOrderFailed;
    };

    explicit OrderCheckout(QObject *parent = nullptr);

    // The price shown; none while it is asked for, after a failure, or when nothing is to be priced.
    const std::optional<QString> &price() const { return m_price; }
    bool isCalculating() const { return m_calculating; }
    // The latest price request failed (no reply that is a price); retryPrice() asks it again.
    bool priceFailed() const { return m_priceFailed; }
    void retryPrice();
    // A price of the present choice is there to pay.
    bool canPay() const { return !m_calculating && m_price.has_value(); }
    // Replies dropped because a later choice asked again meanwhile.
    int staleReplies() const { return m_staleReplies; }

    // A new choice, priced now.
    void requestPrice(PriceRequest request);
    // A new choice whose price is asked for later (after a pause, or once the choice is complete).
    void awaitPrice();
    // Nothing to price: no price, nothing calculating, and a reply still on its way is dropped.
    void clearPrice();

    // Opens the payment dialog over `context` for the price shown; nothing without one. Completes when the dialog
    // has closed, paid or not.
    QCoro::Task<void> pay(QWidget *context, PaymentServices services, Order order);

signals:
    // The price or its calculating flag changed.
    void priceChanged();

private:
    static QCoro::Task<void> runPrice(OrderCheckout *self, quint64 ticket, PriceRequest request);

    std::optional<QString> m_price;
    bool m_calculating = false;
    bool m_priceFailed = false;
    PriceRequest m_lastRequest;
    RequestGeneration m_generation;
    int m_staleReplies = 0;
    TaskScope m_tasks;
};

} // namespace kivo
