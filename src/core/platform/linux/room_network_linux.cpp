#include "platform/room_network.h"

namespace kivo::platform {

// The node stand-in hands out loopback addresses, and announcements are only listened for on loopback, so
// nothing of the relay reaches a real network here. A game on this machine announces from 127.0.0.1 there (other
// loopback addresses stand for other machines of the LAN), and a forward sent to 127.1.53.255 from the system's
// choice would come back from 127.0.0.1 too: it goes from the member's own room address instead.
RoomNetwork RoomNetwork::system() {
    RoomNetwork network;
    network.prefix = QStringLiteral("127.1.53.");
    network.broadcastAddress = QStringLiteral("127.1.53.255");
    network.multicastInterface = QStringLiteral("lo");
    network.ownSender = QStringLiteral("127.0.0.1");
    network.forwardFromVirtualIp = true;
    return network;
}

} // namespace kivo::platform
