#include "platform/linux/session_bus.h"
#include "platform/secret_store_reach.h"

#include <QDir>
#include <QFileInfo>

namespace kivo::platform {

bool sessionBusMayBeReached(const QString &address, const QString &runtimeDir, const QString &display) {
    if (!address.trimmed().isEmpty() || !display.isEmpty())
        return true;
    return !runtimeDir.isEmpty() && QFileInfo::exists(QDir(runtimeDir).filePath(QStringLiteral("bus")));
}

bool secretStoreReachable() {
    return sessionBusMayBeReached(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                  qEnvironmentVariable("XDG_RUNTIME_DIR"), qEnvironmentVariable("DISPLAY"));
}

} // namespace kivo::platform
