#pragma once

#include "models/wallet/payment_qr_code.h"
#include "models/wallet/user_property.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// The member's wallet and the orders of a balance top-up.
class UserPropertyApi {
public:
    explicit UserPropertyApi(ApiService &api) : m_api(api) {}

    // A body of false gives ("0", "0", ""); any body but an object fails.
    QCoro::Task<UserProperty> getProperty();
    // Creates a top-up order; a body of false gives the empty code; any body but an object fails.
    QCoro::Task<PaymentQRCode> balanceRecharge(QString payType, double rechargeAmount);

private:
    ApiService &m_api;
};

} // namespace kivo
