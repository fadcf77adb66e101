#include "api/cloud/cloud_server_order_api.h"

#include "api/cloud/cloud_reply.h"
#include "services/api_service.h"

#include <QDebug>

namespace kivo::cloud {

QCoro::Task<QJsonValue> CloudServerOrderApi::getPrice(ServerPurchaseForm form) {
    co_return co_await m_api.get(QStringLiteral("/cloudServerOrder/getPrice"), formQuery(form.fields()));
}

QCoro::Task<PaymentQRCode> CloudServerOrderApi::createOrder(ServerPurchaseForm form) {
    const QJsonValue body = co_await m_api.post(QStringLiteral("/cloudServerOrder/createOrder"), form.toJson());
    if (body.isBool() && !body.toBool())
        co_return PaymentQRCode::empty();
    if (!body.isObject()) {
        // The payment dialog shows an empty code; the reason only goes to the debug output.
        qDebug().noquote() << QStringLiteral("获取支付二维码响应格式错误: ") + QStringLiteral("响应不是 JSON 对象");
        co_return PaymentQRCode::empty();
    }
    co_return PaymentQRCode::fromJson(body.toObject());
}

QCoro::Task<void> CloudServerOrderApi::balancePay(QString orderNo, QString code) {
    const QJsonObject body{{QStringLiteral("orderNo"), orderNo}, {QStringLiteral("code"), code}};
    co_await m_api.post(QStringLiteral("/cloudServerOrder/balancePay"), body);
}

} // namespace kivo::cloud
