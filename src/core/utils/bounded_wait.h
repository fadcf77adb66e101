#pragma once

#include "utils/wait_gate.h"

#include <QObject>
#include <QPointer>
#include <chrono>

#include <qcoro/qcorotask.h>

namespace kivo {

// Waits for a task at most `limit`; when the wait gives up the task runs on to its end by itself
// (an exception it ends with is logged, as with startDetached). True when it ended in time.
QCoro::Task<bool> waitAtMost(QCoro::Task<void> task, std::chrono::milliseconds limit);

// Waits at most `limit` for `signal` of `sender`; true when the signal came first, false when the limit ran
// out or the sender was destroyed first. Use this, not QCoro's awaiter with a time-out: that one's queued
// resumption can run after the time-out has already ended the wait and freed it.
template <typename Sender, typename Signal>
QCoro::Task<bool> waitForSignal(Sender *sender, Signal signal, std::chrono::milliseconds limit) {
    if (!sender)
        co_return false;
    auto *gate = new WaitGate(limit);
    QObject::connect(sender, signal, gate, &WaitGate::open);
    QObject::connect(sender, &QObject::destroyed, gate, &WaitGate::expire);
    auto waiting = gate->wait();
    const bool inTime = co_await waiting;
    gate->deleteLater();
    co_return inTime;
}

} // namespace kivo
