#pragma once

#include <QColor>

namespace kivo {

// A room member's latency to the owner, by band.
struct LatencyColors {
    QColor good;
    QColor fair; // also the relay mark
    QColor poor;
    QColor unreachable;
};

// The game rooms' marks.
struct RoomColors {
    QColor open;   // a room's "allow join" mark and the player counter
    QColor closed; // a room's "no join" mark and the room counter
    QColor king;   // the owner's mark, border and owner actions
    LatencyColors latency;
};

namespace tokens {
const RoomColors &room(); // of the current theme
} // namespace tokens

} // namespace kivo
