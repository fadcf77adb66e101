#include "services/game/game_room_preference_service.h"

#include "services/preferences.h"

namespace kivo {

bool GameRoomPreferenceService::loadViewMode() const { return m_preferences.value(kKey, true).toBool(); }

void GameRoomPreferenceService::saveViewMode(bool value) { m_preferences.setValue(kKey, value); }

} // namespace kivo
