#pragma once

#include "utils/task_scope.h"

#include <QTimer>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

// A refresh that pushes ask for, run at most once a pause: the first ask runs it at once; asks while it runs, or in
// the pause after it, run it once more when the pause ends. A flood of pushes then costs one request a pause rather
// than one each, and the last push still gets a refresh after it.
class PacedRefresh {
public:
    static constexpr int kPauseMs = 1000;

    // `run` refreshes; it reports its own failures.
    explicit PacedRefresh(std::function<QCoro::Task<void>()> run, int pauseMs = kPauseMs);

    void ask();
    void setPause(int ms) { m_pause.setInterval(ms); }
    // A refresh runs, or is due after the pause.
    bool isBusy() const { return m_running || m_again; }

private:
    QCoro::Task<void> runOnce();

    std::function<QCoro::Task<void>()> m_run;
    QTimer m_pause;
    bool m_running = false;
    bool m_again = false;
    TaskScope m_tasks;
};

} // namespace kivo
