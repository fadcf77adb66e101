#include "cloud_server/checkout/order_checkout.h"

#include <QDebug>

namespace kivo {

namespace {

QCoro::Task<void> nothingToPay() { co_return; }

} // namespace

OrderCheckout::OrderCheckout(QObject *parent) : QObject(parent) {}

void OrderCheckout::requestPrice(PriceRequest request) {
    // The price of the previous choice is no price for this one.
    m_price.reset();
    m_calculating = true;
    m_priceFailed = false;
    m_lastRequest = request;
    m_tasks.start(runPrice(this, m_generation.next(), std::move(request)));
    emit priceChanged();
}

void OrderCheckout::retryPrice() {
    if (m_priceFailed && m_lastRequest)
        requestPrice(m_lastRequest);
}

void OrderCheckout::awaitPrice() {
    m_generation.invalidate();
    m_price.reset();
    m_calculating = true;
    m_priceFailed = false;
    emit priceChanged();
}

void OrderCheckout::clearPrice() {
    m_generation.invalidate();
    m_price.reset();
    m_calculating = false;
    m_priceFailed = false;
    emit priceChanged();
}

QCoro::Task<void> OrderCheckout::runPrice(OrderCheckout *self, quint64 ticket, PriceRequest request) {
    std::optional<QString> price;
    try {
        auto asking = request();
        price = co_await self->m_tasks.guard(std::move(asking));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("获取价格失败: ") + QString::fromUtf8(e.what());
    }
    if (!self->m_generation.isCurrent(ticket)) {
        ++self->m_staleReplies;
        co_return;
    }
    self->m_calculating = false;
    self->m_price = price;
    self->m_priceFailed = !price;
    emit self->priceChanged();
}

QCoro::Task<void> OrderCheckout::pay(QWidget *context, PaymentServices services, Order order) {
    if (!canPay())
        return nothingToPay();
    PaymentDialog::GetQrCode getCode = [create = std::move(order.create), failed = std::move(order.onOrderFailed)](
                                           QString payType) -> QCoro::Task<std::optional<PaymentQRCode>> {
        QString failure;
        try {
            auto creating = create(payType);
            co_return co_await creating;
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        // The dialog shows its failed code; the page may say more.
        if (failed)
            failed(failure);
        co_return std::nullopt;
    };
    return PaymentDialog::show(context, services, *m_price, std::move(order.payFromBalance), std::move(order.onPaid),
                               std::move(getCode));
}

} // namespace kivo
