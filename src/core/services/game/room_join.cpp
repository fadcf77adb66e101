#include "services/game/room_join.h"

#include "services/game/game_online_service.h"

namespace kivo {

RoomEngineJoin engineJoin(GameOnlineService &engine) {
    return [engine = &engine](QString id, QJsonValue node, QString nwid, std::optional<QString> password) {
        return engine->initialize(std::move(id), std::move(node), std::move(nwid), std::move(password));
    };
}

QCoro::Task<bool> verifyAndJoinRoom(GameRoomsApi api, RoomEngineJoin join, RoomJoinTarget target,
                                    QPointer<QObject> owner) {
    auto verify = api.joinRoomVerify(target.gameRoomId, target.password);
    co_await verify;
    if (!owner)
        co_return false;
    auto engine = join(target.gameRoomId, target.node, target.nwid, target.password);
    co_return co_await engine;
}

} // namespace kivo
