#pragma once

#include "utils/task_scope.h"

#include <QObject>
#include <QTimer>
#include <chrono>

#include <qcoro/qcorotask.h>

namespace kivo {

// One bounded wait: settles once, either in time (open()) or not (expire(), or the limit running out);
// whichever comes first wins and later calls do nothing. wait() resumes its awaiter exactly once, from a
// queued call after settling, so an event and the limit falling in the same pass of the event loop can
// neither resume it twice nor reach it after it has ended. Delete it with deleteLater() once waited for.
class WaitGate : public QObject {
    Q_OBJECT
public:
    explicit WaitGate(std::chrono::milliseconds limit, QObject *parent = nullptr);

    void open() { settle(true); }
    void expire() { settle(false); }
    // Starts the limit over while unsettled: the gate then waits for a silence as long as the limit.
    void restart();
    bool isSettled() const { return m_settled; }

    // True when opened in time.
    QCoro::Task<bool> wait();
    // Runs `task` and opens the gate when it ends (also by an exception). The task runs on to its end after the
    // gate went; it opens nothing then.
    void openWhenDone(QCoro::Task<void> task);

signals:
    void settled();

private:
    void settle(bool inTime);

    QTimer m_limit;
    bool m_settled = false;
    bool m_inTime = false;
    TaskScope m_tasks;
};

} // namespace kivo
