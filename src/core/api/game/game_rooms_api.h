#pragma once

#include "models/game/game_room.h"
#include "models/game/game_room_info.h"
#include "models/game/shared_room_info.h"
#include "models/pagination.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/gameRooms": room lists, lookups, joins and the owner's settings.
class GameRoomsApi {
public:
    explicit GameRoomsApi(ApiService &api);
    // This client over ApiService::quiet(), for requests the member did not start.
    GameRoomsApi quiet() const;

    // gameRoomNoPwd: only rooms without a password.
    QCoro::Task<PaginationResult<GameRoom>> getRoomPage(QString gameId, bool gameRoomNoPwd, PaginationParams params);
    // The reply object: "gameRoomId", "node" (the relay node's configuration), "nwid".
    QCoro::Task<QJsonObject> getRoomByRoomNo(QString roomNo, std::optional<QString> password = std::nullopt);
    // A refusal arrives as a failure.
    QCoro::Task<void> joinRoomVerify(QString gameRoomId, std::optional<QString> password = std::nullopt);
    QCoro::Task<void> joinRoom(QString gameRoomId, QString zeroTierId, std::optional<QString> password);
    // The join sent when the member rejoins at start-up.
    QCoro::Task<void> initJoinRoom(QString gameRoomId, QString zeroTierId, std::optional<QString> password);
    // The reply object: "roomKingIp", "zeroUid", "gameId".
    QCoro::Task<QJsonObject> onReady(QString gameRoomId, QString virtualIp);
    // The room the member is still in ("gameRoomId", "node", "nwid", "password"), or nothing.
    QCoro::Task<std::optional<QJsonObject>> initGameRooms();
    // Empty password for none. The reply object: "gameRoomId", "node", "nwid".
    QCoro::Task<QJsonObject> createRoom(QString gameId, int maxHeadcount, QString nodeId, QString password,
                                        QString title);
    // An empty password is sent as null.
    QCoro::Task<void> updateRoom(QString gameRoomId, int maxHeadcount, QString password, QString title);
    QCoro::Task<void> kingTransfer(QString gameRoomId, QString userId);
    QCoro::Task<void> setAllowJoin(QString gameRoomId, bool isAllowJoin);
    QCoro::Task<GameRoomInfo> getRoomInfo(QString gameRoomId);
    QCoro::Task<SharedRoomInfo> getRoomInfoByShareCode(QString roomShareCode);
    // {"roomCount", "playerCount"}; a value that is missing or no decimal integer fails.
    QCoro::Task<QMap<QString, qint64>> getRoomTotal(QString gameId);

private:
    ApiService &m_api;
};

} // namespace kivo
