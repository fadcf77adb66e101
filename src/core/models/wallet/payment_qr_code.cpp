#include "models/wallet/payment_qr_code.h"

#include "utils/json_reader.h"

#include <algorithm>
#include <limits>

namespace kivo {

PaymentQRCode PaymentQRCode::fromJson(const QJsonObject &json) {
    PaymentQRCode code;
    code.logoSrc = json::optString(json, QStringLiteral("logoSrc"));
    code.qrCode = json::optString(json, QStringLiteral("qrCode"));
    // A period beyond the range of int saturates: a plain cast would wrap it to a few seconds or below zero.
    const qint64 refresh = json::optInt(json, QStringLiteral("refreshSecond"), 60);
    code.refreshSecond =
        int(std::clamp<qint64>(refresh, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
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
