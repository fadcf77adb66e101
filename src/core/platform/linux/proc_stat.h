#pragma once

#include <QByteArray>
#include <QDateTime>

namespace kivo::platform {

// The start time from the text of /proc/<pid>/stat: boot time (seconds since the epoch) plus field 22
// (clock ticks after boot). Invalid when the text or the arithmetic does not give a time.
QDateTime startTimeFromStat(const QByteArray &stat, qint64 bootSeconds, long ticksPerSecond);

} // namespace kivo::platform
