#pragma once

#include "models/game/game_room_user.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kivo {

// How the room page's member list follows the room's pushes. Each returns the new list; a body that
// cannot be read throws JsonError and the caller keeps its list.
class GameRoomMembers {
public:
    // True when a listed owner has that user id.
    static bool isKing(const QList<GameRoomUser> &members, const QString &userId);

    // "game_king_latency": "userId" text, "latency" integer, "isDirectMode" (true when absent).
    static QList<GameRoomUser> applyLatency(QList<GameRoomUser> members, const QJsonObject &body);
    // "game_user_join_room": appended unless that user is listed; a listed member takes only the address.
    static QList<GameRoomUser> applyJoin(QList<GameRoomUser> members, const QJsonObject &body);
    // "game_user_exit_room": removes every member whose id is the text of "id"; nothing without "id".
    static QList<GameRoomUser> applyExit(QList<GameRoomUser> members, const QJsonObject &body);
    // "game_king_transfer": only "userId" is the owner, and the owner goes first.
    static QList<GameRoomUser> applyTransfer(QList<GameRoomUser> members, const QJsonObject &body);
};

} // namespace kivo
