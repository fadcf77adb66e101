#pragma once

#include "api/game/game_rooms_api.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class GameOnlineService;

// The play engine's join: room id, relay node, network id, password; true once the room is joined.
using RoomEngineJoin = std::function<QCoro::Task<bool>(QString, QJsonValue, QString, std::optional<QString>)>;

// The join of `engine`.
RoomEngineJoin engineJoin(GameOnlineService &engine);

// What the engine needs to join one room.
struct RoomJoinTarget {
    QString gameRoomId;
    QJsonValue node;
    QString nwid;
    std::optional<QString> password;
};

// The server's join check, then the engine: the engine never starts for a refused check, which fails
// with the server's reason. False when the engine did not join or `owner` went away during the check.
QCoro::Task<bool> verifyAndJoinRoom(GameRoomsApi api, RoomEngineJoin join, RoomJoinTarget target,
                                    QPointer<QObject> owner);

} // namespace kivo
