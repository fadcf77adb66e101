#pragma once

#include <QString>

namespace kivo::platform {

// Whether a D-Bus session bus (over which the Secret Service answers) may be reached, looked for as the D-Bus
// library looks: an address in the environment, the user's bus socket in the runtime folder, or a bus launched
// through the X display. False only when none of them can be.
bool sessionBusMayBeReached(const QString &address, const QString &runtimeDir, const QString &display);

} // namespace kivo::platform
