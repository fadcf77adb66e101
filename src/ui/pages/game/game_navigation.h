#pragma once

#include <QString>

namespace kivo {

class Navigator;

namespace game_navigation {

// An id as one path segment.
QString segment(const QString &id);
// The room list of a game, with what it needs to find its way back.
void goToRooms(Navigator &navigator, const QString &gameId, const QString &gameTitle, const QString &gameClassId,
               const QString &gameClassName);

} // namespace game_navigation
} // namespace kivo
