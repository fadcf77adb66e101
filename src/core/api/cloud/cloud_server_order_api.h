#pragma once

#include "models/cloud/server_purchase_form.h"
#include "models/wallet/payment_qr_code.h"

#include <QJsonValue>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/cloudServerOrder/": pricing, ordering and paying a new server.
class CloudServerOrderApi {
public:
    explicit CloudServerOrderApi(ApiService &api) : m_api(api) {}

    // The price as the server sent it.
    QCoro::Task<QJsonValue> getPrice(ServerPurchaseForm form);
    // False, or a reply that is no object, gives the empty payment code; an object that does not
    // read fails.
    QCoro::Task<PaymentQRCode> createOrder(ServerPurchaseForm form);
    // code: the SMS code of the balance payment. Success does not mean the order is paid.
    QCoro::Task<void> balancePay(QString orderNo, QString code);

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
