#include "api/cloud/cloud_server_renew_order_api.h"

#include "api/cloud/cloud_reply.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<QString> CloudServerRenewOrderApi::getRenewOrderPrice(ServerRenewForm form) {
    const QJsonValue body =
        co_await m_api.get(QStringLiteral("/cloudServerRenewOrder/getRenewOrderPrice"), formQuery(form.fields()));
    co_return priceText(body);
}

QCoro::Task<PaymentQRCode> CloudServerRenewOrderApi::createRenewOrder(ServerRenewForm form) {
    const QJsonValue body =
        co_await m_api.post(QStringLiteral("/cloudServerRenewOrder/createRenewOrder"), form.toJson());
    co_return PaymentQRCode::fromJson(replyObject(body, QStringLiteral("续费订单")));
}

QCoro::Task<void> CloudServerRenewOrderApi::balancePay(QString orderNo, QString code) {
    const QJsonObject body{{QStringLiteral("orderNo"), orderNo}, {QStringLiteral("code"), code}};
    co_await m_api.post(QStringLiteral("/cloudServerRenewOrder/balancePay"), body);
}

} // namespace kivo::cloud
