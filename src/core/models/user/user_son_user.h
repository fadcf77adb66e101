#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// A user who registered with the member's invitation code.
struct UserSonUser {
    QString id;
    QString nickname;
    QString nicknameCode;
    QString headPortrait;
    QString createTime; // ISO-8601 text of the sign-up, kept as text
    double totalRebate = 0;

    // The five texts are required; totalRebate is read leniently (number, numeric text, else 0).
    static UserSonUser fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const UserSonUser &other) const = default;
};

} // namespace kivo
