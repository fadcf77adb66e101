#include "api/game/game_room_chat_api.h"

#include "api/game/game_reply.h"
#include "services/api_service.h"

namespace kivo {

GameRoomChatApi::GameRoomChatApi(ApiService &api) : m_api(api) {}

QCoro::Task<PaginationResult<GameRoomChat>> GameRoomChatApi::getGameRoomChat(int currentPage, QString gameRoomId) {
    const QueryParams query{{QStringLiteral("gameRoomId"), gameRoomId},
                            {QStringLiteral("currentPage"), currentPage},
                            {QStringLiteral("pageSize"), kPageSize}};
    auto request = m_api.get(QStringLiteral("/gameRoomChat/getGameRoomChat"), query);
    const QJsonValue body = co_await request;
    co_return PaginationResult<GameRoomChat>::fromJson(game_reply::object(body, QStringLiteral("房间聊天")),
                                                       &GameRoomChat::fromJson);
}

QCoro::Task<void> GameRoomChatApi::sendMessage(QString content, QString gameRoomId, bool isSystem) {
    const QJsonObject body{{QStringLiteral("gameRoomId"), gameRoomId},
                           {QStringLiteral("content"), content},
                           {QStringLiteral("type"), QStringLiteral("text")},
                           {QStringLiteral("isSystem"), isSystem}};
    auto request = m_api.post(QStringLiteral("/gameRoomChat/sendMessage"), body);
    co_await request;
}

} // namespace kivo
