#include "platform/room_network.h"

namespace kivo::platform {

// The node stand-in hands out loopback addresses, and announcements are only listened for on loopback,
// so nothing of the relay reaches a real network here.
RoomNetwork RoomNetwork::system() {
    return {QStringLiteral("127.1.53."), QStringLiteral("127.1.53.255"), QStringLiteral("lo")};
}

} // namespace kivo::platform
