#include "utils/wait_gate.h"

#include <qcoro/qcorosignal.h>

namespace kivo {

WaitGate::WaitGate(std::chrono::milliseconds limit, QObject *parent) : QObject(parent) {
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &WaitGate::expire);
    m_limit.start(limit);
}

void WaitGate::restart() {
    if (!m_settled)
        m_limit.start();
}

void WaitGate::settle(bool inTime) {
    if (m_settled)
        return;
    m_settled = true;
    m_inTime = inTime;
    m_limit.stop();
    emit settled();
}

namespace {

QCoro::Task<void> runThenOpen(QCoro::Task<void> task, WaitGate *gate, TaskScope::Life life) {
    try {
        // unguarded: the task runs on to its end after the gate goes; the life says whether there is one to open.
        co_await std::move(task);
    } catch (...) {
        if (life)
            gate->open();
        throw;
    }
    if (life)
        gate->open();
}

} // namespace

void WaitGate::openWhenDone(QCoro::Task<void> task) {
    m_tasks.startOutliving(runThenOpen(std::move(task), this, m_tasks.life()));
}

QCoro::Task<bool> WaitGate::wait() {
    // Without a limit of its own the awaiter has one way back: the single queued call of "settled".
    if (!m_settled)
        co_await m_tasks.guard(qCoro(this, &WaitGate::settled));
    co_return m_inTime;
}

} // namespace kivo
