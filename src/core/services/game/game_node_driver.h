#pragma once

#include <memory>

#include "api/game/node_local_api.h"
#include "utils/task_scope.h"

#include <QJsonArray>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class GameLoadingState;
class GameOnlineState;
struct GameOnlineOptions;

namespace platform {
class NodeProgram;
} // namespace platform

// The node program's part of a join: its configuration files, its start, its networks through its
// local API, the virtual address and the direct-path test. A failed step throws GameOnlineError with
// the step's text. `current` answers whether the join that runs a step still wants it; a step
// stops early when it no longer does.
class GameNodeDriver {
public:
    using StillWanted = std::function<bool()>;

    GameNodeDriver(platform::NodeProgram &node, GameOnlineState &state, GameLoadingState &loading,
                   const GameOnlineOptions &options);

    // Writes "planet", "local.conf" and the adapter's driver files into the node's data folder; takes
    // the node's port from the configuration.
    void writeConfiguration();
    // Stops leftovers of the client's node program, starts it and reads its token.
    QCoro::Task<void> start(StillWanted current);
    QCoro::Task<void> leaveAllNetworks(StillWanted current);
    QCoro::Task<void> joinNetwork();
    QCoro::Task<QString> nodeAddress();
    // Polls until the room's network has its address.
    QCoro::Task<QString> waitForVirtualIp(StillWanted current);
    // Whether the owner's node is reached on a preferred path without a relay; false on any failure.
    QCoro::Task<bool> isDirectTo(QString ownerNodeAddress);
    // Leaves the room's network and stops the node the join started, when the node answers; never raises.
    QCoro::Task<void> leaveRoomNetwork();

private:
    QCoro::Task<void> stopOldNode(StillWanted current);
    QCoro::Task<QJsonArray> networks();
    QCoro::Task<void> leaveNetwork(QString nwid);
    QCoro::Task<void> sleep(int ms);

    platform::NodeProgram &m_node;
    GameOnlineState &m_state;
    GameLoadingState &m_loading;
    const GameOnlineOptions &m_options;
    NodeLocalApi m_api;
    // The direct-path test's last failure, already written to the debug output.
    QString m_directFailure;
    // Ends with the driver: a step that resumes after the driver is gone (with its service) stops there.
    TaskScope m_tasks;
};

} // namespace kivo
