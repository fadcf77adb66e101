#pragma once

#include <qcoro/qcorotask.h>

namespace kivo::platform {

// What joining a room needs of the system: administrator rights (the node program installs a network
// adapter) and a firewall that lets the room network in. Linux: always elevated, no firewall in the way.
class JoinEnvironment {
public:
    virtual ~JoinEnvironment() = default;
    // The process runs elevated.
    virtual bool isElevated() = 0;
    // Starts the client again elevated, with this process's arguments; true only when it was launched
    // (false also when the user refused the elevation).
    virtual bool restartElevated() = 0;
    // A firewall profile is on and the room network's inbound allow rule is missing. A profile that
    // cannot be read counts as no firewall in the way.
    virtual bool firewallBlocksRoomNetwork() = 0;
    // Adds the client's inbound allow rule for the room network; true when the system took it.
    virtual QCoro::Task<bool> allowRoomNetwork() = 0;

    static JoinEnvironment &system();
};

} // namespace kivo::platform
