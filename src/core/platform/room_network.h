#pragma once

#include <QString>

namespace kivo::platform {

// The address range of a game room's virtual network on this system.
struct RoomNetwork {
    QString prefix;             // every address of the network begins with it
    QString broadcastAddress;   // the network's broadcast address
    QString multicastInterface; // the interface LAN announcements are received on; empty: the system's choice
    // An address that stands for this machine besides its interfaces' own (loopback and link-local ones are not
    // counted): where games announce on loopback, their datagrams come from it. Empty: none.
    QString ownSender;
    // Forwards are sent from the member's virtual address rather than the system's choice, so that they come from
    // the room network and are dropped when they arrive back.
    bool forwardFromVirtualIp = false;

    static RoomNetwork system();
};

} // namespace kivo::platform
