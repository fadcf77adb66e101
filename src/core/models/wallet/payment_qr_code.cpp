#include "models/wallet/payment_qr_code.h"

#include "utils/json_reader.h"

namespace kivo {

PaymentQRCode PaymentQRCode::fromJson(const QJsonObject &json) {
    PaymentQRCode code;
    code.logoSrc = json::optString(json, QStringLiteral("logoSrc"));
    code.qrCode = json::optString(json, QStringLiteral("qrCode"));
    code.refreshSecond = int(json::optInt(json, QStringLiteral("refreshSecond"), 60));
    code.orderNo = json::optString(json, QStringLiteral("orderNo"));
    return code;
}

QJsonObject PaymentQRCode::toJson() const {
    return {{QStringLiteral("logoSrc"), logoSrc},
            {QStringLiteral("qrCode"), qrCode},
            {QStringLiteral("refreshSecond"), refreshSecond},
            {QStringLiteral("orderNo"), orderNo}};
}

QString PaymentQRCode::toString() const {
    return QStringLiteral("PaymentQRCode(qrCode: %1, refreshSecond: %2)")
        .arg(qrCode.isEmpty() ? QStringLiteral("[空]") : QStringLiteral("[有效二维码]"))
        .arg(refreshSecond);
}

} // namespace kivo
