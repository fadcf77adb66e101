#pragma once

#include <QString>
#include <optional>

namespace kivo::cloud {

enum class ServerPowerAction { start, restart, stop, kill };

// Which power action a server's running status allows: one rule for every set of power buttons.
inline bool powerActionAllowed(ServerPowerAction action, const std::optional<QString> &runningStatus) {
    if (!runningStatus)
        return false;
    const QString &s = *runningStatus;
    switch (action) {
    case ServerPowerAction::start:
        return s == QLatin1String("offline");
    case ServerPowerAction::restart:
        return s == QLatin1String("running");
    case ServerPowerAction::stop:
        return s == QLatin1String("running") || s == QLatin1String("starting");
    case ServerPowerAction::kill:
        return s == QLatin1String("stopping");
    }
    return false;
}

// While a server stops, its stop button turns into the forced stop.
inline bool showsForcedStop(const std::optional<QString> &runningStatus) {
    return runningStatus && *runningStatus == QLatin1String("stopping");
}

} // namespace kivo::cloud
