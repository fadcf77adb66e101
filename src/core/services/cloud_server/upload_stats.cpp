#include "services/cloud_server/upload_stats.h"

#include <cmath>

namespace kivo {

qint64 UploadStats::measure(qint64 nowMs, qint64 byteCount) {
    const qint64 elapsed = nowMs - timeMs;
    const qint64 delta = byteCount - bytes;
    timeMs = nowMs;
    bytes = byteCount;
    if (elapsed < 100 || delta <= 0)
        return speed;
    const auto measured = static_cast<qint64>(std::llround(static_cast<double>(delta) / (elapsed / 1000.0)));
    speed = speed < 1 ? measured : (2 * speed + measured) / 3;
    return speed;
}

} // namespace kivo
