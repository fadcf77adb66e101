#pragma once

#include "models/game/game_room_user.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/gameRoomUsers": a room's members.
class GameRoomUsersApi {
public:
    explicit GameRoomUsersApi(ApiService &api);

    QCoro::Task<QList<GameRoomUser>> getGameRoomUsers(QString gameRoomId);
    // The owner kicks that member.
    QCoro::Task<void> removeUser(QString gameRoomId, QString userId);
    // The member leaves their current room; the reply body, which callers do not read.
    QCoro::Task<QJsonValue> exitRoom();

private:
    ApiService &m_api;
};

} // namespace kivo
