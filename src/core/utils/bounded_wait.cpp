#include "utils/bounded_wait.h"

namespace kivo {

QCoro::Task<bool> waitAtMost(QCoro::Task<void> task, std::chrono::milliseconds limit) {
    auto *gate = new WaitGate(limit);
    gate->openWhenDone(std::move(task));
    auto waiting = gate->wait();
    const bool ended = co_await waiting;
    gate->deleteLater();
    co_return ended;
}

} // namespace kivo
