#include "platform/room_network.h"

namespace kivo::platform {

RoomNetwork RoomNetwork::system() {
    RoomNetwork network;
    network.prefix = QStringLiteral("10.1.53.");
    network.broadcastAddress = QStringLiteral("10.1.53.255");
    return network;
}

} // namespace kivo::platform
