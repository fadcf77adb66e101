#pragma once

#include <QColor>

namespace kivo {

// The power and rental states of a rented server, as the server list, console and dashboard colour them.
struct ServerStatusColors {
    QColor running;    // running
    QColor stopped;    // offline, stopping, unreachable, expired
    QColor pending;    // starting, restoring a backup
    QColor installing; // installing
    QColor unknown;    // connecting, and any state the tables do not know
};

namespace tokens {
const ServerStatusColors &serverStatus(); // of the current theme
} // namespace tokens

} // namespace kivo
