#include "api/wallet/user_property_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonObject>

namespace kivo {

namespace {
bool isFalse(const QJsonValue &body) { return body.isBool() && !body.toBool(); }
} // namespace

QCoro::Task<UserProperty> UserPropertyApi::getProperty() {
    auto request = m_api.get(QStringLiteral("/userProperty/getProperty"));
    const QJsonValue body = co_await request;
    if (isFalse(body))
        co_return UserProperty();
    if (!body.isObject())
        throw JsonError(QStringLiteral("钱包信息格式错误"));
    co_return UserProperty::fromJson(body.toObject());
}

QCoro::Task<PaymentQRCode> UserPropertyApi::balanceRecharge(QString payType, double rechargeAmount) {
    const QJsonObject payload{{QStringLiteral("rechargeAmount"), rechargeAmount}, {QStringLiteral("payType"), payType}};
    auto request = m_api.post(QStringLiteral("/userProperty/balanceRecharge"), payload);
    const QJsonValue body = co_await request;
    if (isFalse(body))
        co_return PaymentQRCode::empty();
    if (!body.isObject())
        throw JsonError(QStringLiteral("订单格式错误"));
    co_return PaymentQRCode::fromJson(body.toObject());
}

} // namespace kivo
