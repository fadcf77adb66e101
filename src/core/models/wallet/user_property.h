#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// The member's wallet figures, all kept as the server's texts.
struct UserProperty {
    QString balance = QStringLiteral("0");
    QString rebate = QStringLiteral("0");
    QString phone;

    UserProperty() = default;
    UserProperty(QString balance, QString rebate, QString phone)
        : balance(std::move(balance)), rebate(std::move(rebate)), phone(std::move(phone)) {}

    // The balance as a number; 0 when it does not parse ("--", "", letters).
    double balanceValue() const;
    // 11 characters: the first 3, "****", the last 4; anything else unchanged.
    QString maskedPhone() const;

    // Tolerant: every value is taken as its text; never fails.
    static UserProperty fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
