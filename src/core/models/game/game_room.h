#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// A room as a game's room list shows it.
struct GameRoom {
    QString id;
    QString roomNo;
    QString title;
    qint64 maxHeadcount = 0;
    qint64 joinCount = 0;
    qint64 isPublic = 0;
    bool isAllowJoin = false;
    QString isPassword = QStringLiteral("0"); // "1": the room asks for a password
    QString nickname;                         // the user the room card shows
    QString nicknameCode;
    QString headPortrait;
    std::optional<QString> route;

    bool hasPassword() const { return isPassword == QLatin1String("1"); }

    static GameRoom fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
