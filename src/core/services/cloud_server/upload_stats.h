#pragma once

#include <QtGlobal>

namespace kivo {

// The speed measurement of one running upload.
struct UploadStats {
    qint64 timeMs = 0; // of the last measurement
    qint64 bytes = 0;
    qint64 speed = 0; // whole bytes per second

    // Measures against the last measurement and smooths: the first measured speed is taken as it is, later
    // ones weigh the current speed twice. Reports under 100 ms apart or without new bytes keep the speed.
    qint64 measure(qint64 nowMs, qint64 byteCount);
};

} // namespace kivo
