#include "services/game/game_room_provider.h"

namespace kivo {

void GameRoomProvider::setRoomState(const QString &roomId) {
    m_inRoom = true;
    m_gameRoomId = roomId;
    emit changed();
}

void GameRoomProvider::clearRoomState() {
    m_inRoom = false;
    m_gameRoomId.reset();
    emit changed();
}

} // namespace kivo
