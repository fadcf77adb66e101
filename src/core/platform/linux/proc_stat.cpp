#include "platform/linux/proc_stat.h"

#include "utils/checked_number.h"

#include <QList>

namespace kivo::platform {

// The name field may hold spaces and parentheses, so the fields are counted from the last ')'.
QDateTime startTimeFromStat(const QByteArray &stat, qint64 bootSeconds, long ticksPerSecond) {
    const auto close = stat.lastIndexOf(')');
    if (close < 0 || bootSeconds <= 0 || ticksPerSecond <= 0)
        return {};
    const auto fields = stat.mid(close + 2).split(' '); // fields[0] is field 3 (state)
    if (fields.size() < 20)
        return {};
    bool ok = false;
    const qint64 ticks = fields.at(19).toLongLong(&ok);
    if (!ok)
        return {};
    // In doubles: the integer products overflow for absurd values, and milliseconds fit 53 bits.
    const double ms = static_cast<double>(bootSeconds) * 1000.0 +
                      static_cast<double>(ticks) * 1000.0 / static_cast<double>(ticksPerSecond);
    const auto msSinceEpoch = truncatedInt64(ms);
    if (!msSinceEpoch)
        return {};
    return QDateTime::fromMSecsSinceEpoch(*msSinceEpoch).toLocalTime();
}

} // namespace kivo::platform
