#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace kivo {

// A user as the account endpoints return it. Carries no token: that lives in SecretStore.
struct User {
    QString id;
    QString phone;
    QString nickname;
    QString nicknameCode;
    QString headPortrait;
    QString background;
    QString introduction;
    QString state;
    QString inviteCode;
    QDateTime createTime;
    QDateTime updateTime;
    bool isOnline = false;

    // Present texts must be JSON text (a numeric "id" fails); missing times become the current time.
    static User fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const User &other) const = default;
};

} // namespace kivo
