#include "utils/bounded_wait.h"

#include "utils/start_detached.h"

namespace kivo {

namespace {

QCoro::Task<void> runThenOpen(QCoro::Task<void> task, QPointer<WaitGate> gate) {
    try {
        co_await std::move(task);
    } catch (...) {
        if (gate)
            gate->open();
        throw;
    }
    if (gate)
        gate->open();
}

} // namespace

QCoro::Task<bool> waitAtMost(QCoro::Task<void> task, std::chrono::milliseconds limit) {
    auto *gate = new WaitGate(limit);
    startDetached(runThenOpen(std::move(task), QPointer<WaitGate>(gate)));
    auto waiting = gate->wait();
    const bool ended = co_await waiting;
    gate->deleteLater();
    co_return ended;
}

} // namespace kivo
