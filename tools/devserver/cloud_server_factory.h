#pragma once

#include "cloud_server_store.h"

namespace kivo::dev::cloud {

class CloudConsoles;

struct ServerPlan {
    int cpu = 200;     // percent of one core
    int memory = 4096; // MB
    int disk = 20480;  // MB
    int ports = 2;
    int databases = 1;
    int backups = 2;
};

// A new server of the game and deployment package, with the package's startup command, first runtime image
// and startup variables, and its first ports on 127.0.0.1.
RentedServer newServer(const QString &ownerId, const QString &name, int nestId, int eggId, const QString &nodeId,
                       const ServerPlan &plan);

// The deployment package a game installs when none is named.
int defaultEggOf(int nestId);

// The demo account's servers, each with its console started.
void seedDemoServers(CloudServerStore &store, CloudConsoles &consoles);

} // namespace kivo::dev::cloud
