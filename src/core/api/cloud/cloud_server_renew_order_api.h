#pragma once

#include "models/cloud/server_renew_form.h"
#include "models/wallet/payment_qr_code.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {
class ApiService;
}

namespace kivo::cloud {

// REST client of "/cloudServerRenewOrder/": pricing, ordering and paying a renewal.
class CloudServerRenewOrderApi {
public:
    explicit CloudServerRenewOrderApi(ApiService &api) : m_api(api) {}

    // A numeric price as its shortest text; a reply without body, or any other shape, fails.
    QCoro::Task<QString> getRenewOrderPrice(ServerRenewForm form);
    // The reply must be an object.
    QCoro::Task<PaymentQRCode> createRenewOrder(ServerRenewForm form);
    // code: the SMS code of the balance payment.
    QCoro::Task<void> balancePay(QString orderNo, QString code);

private:
    ApiService &m_api;
};

} // namespace kivo::cloud
