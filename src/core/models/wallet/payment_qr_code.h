#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// A payment order as the server returns it: the text of its QR code, how long the code stays valid
// and the order number.
struct PaymentQRCode {
    QString logoSrc;
    QString qrCode;
    int refreshSecond = 60;
    QString orderNo;

    // What order clients return when a reply carries no order.
    static PaymentQRCode empty() { return {}; }

    static PaymentQRCode fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Never writes out the code text or the order number.
    QString toString() const;

    bool operator==(const PaymentQRCode &) const = default;
};

} // namespace kivo
