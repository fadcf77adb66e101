#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// One rebate paid to the member for a payment of a user they invited.
struct UserRebateRecord {
    QString userId;
    QString nickname;
    QString headPortrait;
    QString nicknameCode;
    double inviteRatio = 0; // a fraction: 0.05 is 5 %
    double rebateAmount = 0;
    QString useType;    // "balance", "server", "server_up", "server_renew" or another kind
    QString createTime; // ISO-8601 text, kept as text

    // The texts are required; the two numbers are read leniently (number, numeric text, else 0).
    static UserRebateRecord fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The payment kind as the rebate table names it; an unknown kind as it came.
    static QString useTypeLabel(const QString &useType);

    bool operator==(const UserRebateRecord &other) const = default;
};

} // namespace kivo
