#pragma once

#include "services/game/game_online_hooks.h"

#include <QString>
#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

struct GameOnlineTimings {
    int latencyIntervalMs = 5000;
    int nodeStartWaitMs = 2000;
    int oldNodeStopWaitMs = 2000;
    int leaveWaitMs = 10000;
    int addressDeadlineMs = 30000;
    int addressPollMs = 1000;
    int relayStartWaitMs = 1000;
    int noticeDelayMs = 300;
};

struct GameOnlineOptions {
    GameOnlineTimings timings;
    // Milliseconds to the address, or -1; NetworkUtils::pingIp when empty.
    std::function<QCoro::Task<int>(QString)> ping;
    // Waits after starting the node, given its local port, before its first use; when empty, the fixed
    // timings.nodeStartWaitMs. (Tests wait for the stand-in to answer instead of for the clock.)
    std::function<QCoro::Task<void>(int)> nodeStartWait;
    // The installation's folder that holds the adapter driver files to copy, and their names.
    QString assetFolder;
    QStringList driverFiles;
    GameBroadcastForwarding *broadcast = nullptr; // none: nothing to relay
    GameJoinChecks *checks = nullptr;             // none: elevated, firewall off
};

} // namespace kivo
