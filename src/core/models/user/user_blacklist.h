#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// An entry of the member's black list.
struct UserBlacklist {
    QString id; // the entry's own id; removal sends it
    QString userId;
    QString beUserId; // the blocked user
    QString createTime;
    QString nickname;
    QString nicknameCode;
    QString headPortrait; // empty when there is none

    // All seven keys are required text.
    static UserBlacklist fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const UserBlacklist &) const = default;
};

} // namespace kivo
