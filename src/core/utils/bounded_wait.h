#pragma once

#include <chrono>

#include <qcoro/qcorotask.h>

namespace kivo {

// Waits for a task at most `limit`; when the wait gives up the task runs on to its end by itself
// (an exception it ends with is logged, as with startDetached). True when it ended in time.
QCoro::Task<bool> waitAtMost(QCoro::Task<void> task, std::chrono::milliseconds limit);

} // namespace kivo
