#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace kivo {

// A room as resolved from a share code.
struct SharedRoomInfo {
    QString id; // the room id
    QString gameRoomName;
    qint64 maxHeadcount = 0;
    qint64 joinCount = 0;
    QString roomNo;
    std::optional<QString> password; // handed out with the share code
    QString gameName;
    QString gameIcon;
    QString nickname; // the person the invitation shows
    QString nicknameCode;
    QString headPortrait;
    QString nwid;    // the room's virtual network id
    QJsonValue node; // the relay node's configuration, handed to the play engine unchanged

    static SharedRoomInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // One line for diagnostics, without the password.
    QString toString() const;
};

} // namespace kivo
