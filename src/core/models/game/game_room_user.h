#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// A member of a room.
struct GameRoomUser {
    QString virtualIp;         // the member's address on the room's virtual network
    qint64 latency = 0;        // ms to the room owner as last reported; -1 when the last ping had no answer
    bool isDirectMode = false; // true: a direct path to the owner; false: relayed
    qint64 isRoomKing = 0;     // 1 marks the room owner
    QString userId;
    QString nickname;
    QString nicknameCode;
    QString headPortrait;
    std::optional<bool> isOnline;

    static GameRoomUser fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    GameRoomUser copyWith(bool newIsDirectMode, qint64 newLatency) const;
};

} // namespace kivo
