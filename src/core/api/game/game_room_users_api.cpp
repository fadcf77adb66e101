#include "api/game/game_room_users_api.h"

#include "api/game/game_reply.h"
#include "services/api_service.h"

namespace kivo {

GameRoomUsersApi::GameRoomUsersApi(ApiService &api) : m_api(api) {}

QCoro::Task<QList<GameRoomUser>> GameRoomUsersApi::getGameRoomUsers(QString gameRoomId) {
    const QueryParams query{{QStringLiteral("gameRoomId"), gameRoomId}};
    auto request = m_api.get(QStringLiteral("/gameRoomUsers/getGameRoomUsers"), query);
    const QJsonValue body = co_await request;
    co_return game_reply::list<GameRoomUser>(body, QStringLiteral("房间成员"), &GameRoomUser::fromJson);
}

QCoro::Task<void> GameRoomUsersApi::removeUser(QString gameRoomId, QString userId) {
    const QJsonObject body{{QStringLiteral("gameRoomId"), gameRoomId}, {QStringLiteral("userId"), userId}};
    auto request = m_api.post(QStringLiteral("/gameRoomUsers/removeUser"), body);
    co_await request;
}

QCoro::Task<QJsonValue> GameRoomUsersApi::exitRoom() {
    // The server wants an empty object, not an empty body.
    auto request = m_api.post(QStringLiteral("/gameRoomUsers/exitRoom"), QJsonObject());
    co_return co_await request;
}

} // namespace kivo
