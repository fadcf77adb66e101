#pragma once

#include "models/game/game_room_chat.h"
#include "models/pagination.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/gameRoomChat": a room's stored chat.
class GameRoomChatApi {
public:
    explicit GameRoomChatApi(ApiService &api);

    static constexpr int kPageSize = 50;

    QCoro::Task<PaginationResult<GameRoomChat>> getGameRoomChat(int currentPage, QString gameRoomId);
    // content: the Delta JSON text of the message; isSystem marks the lines the play engine posts.
    QCoro::Task<void> sendMessage(QString content, QString gameRoomId, bool isSystem = false);

private:
    ApiService &m_api;
};

} // namespace kivo
