#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <utility>

namespace kivo {

namespace detail {
void logDetachedFailure(const char *what);

template <typename T> QCoro::Task<void> runDetached(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        logDetachedFailure(e.what());
    } catch (...) {
        logDetachedFailure(nullptr);
    }
}
} // namespace detail

// Starts a task nobody awaits. It runs to its end on its own; an exception it ends with is logged,
// where a dropped task would lose it without a trace.
template <typename T> void startDetached(QCoro::Task<T> task) {
    [[maybe_unused]] auto running = detail::runDetached(std::move(task));
}

} // namespace kivo
