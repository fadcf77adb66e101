#pragma once

#include "models/game/game_room_info.h"

namespace kivo {

class GameShareService;
class Toaster;

// Puts the room's share text on the clipboard. Its random part is stored first, so this client's
// own clipboard check passes over the text it has just copied.
void shareRoom(const GameRoomInfo &room, GameShareService &share, Toaster &toasts);

} // namespace kivo
