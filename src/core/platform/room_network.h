#pragma once

#include <QString>

namespace kivo::platform {

// The address range of a game room's virtual network on this system.
struct RoomNetwork {
    QString prefix;             // every address of the network begins with it
    QString broadcastAddress;   // the network's broadcast address
    QString multicastInterface; // the interface LAN announcements are received on; empty: the system's choice

    static RoomNetwork system();
};

} // namespace kivo::platform
