#pragma once

#include <QByteArray>
#include <QString>

namespace kivo::dev::cloud {

// A small ZIP file (one stored text entry) that a backup's download address serves.
QByteArray backupArchive(const QString &serverName, const QString &backupName);

} // namespace kivo::dev::cloud
