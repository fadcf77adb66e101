#include "utils/bounded_wait.h"

#include "utils/start_detached.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace kivo {

namespace {

class Latch : public QObject {
    Q_OBJECT
public:
    bool released = false;
    void release() {
        released = true;
        emit done();
    }
signals:
    void done();
};

QCoro::Task<void> runThenRelease(QCoro::Task<void> task, QPointer<Latch> latch) {
    try {
        co_await std::move(task);
    } catch (...) {
        if (latch)
            latch->release();
        throw;
    }
    if (latch)
        latch->release();
}

} // namespace

QCoro::Task<bool> waitAtMost(QCoro::Task<void> task, std::chrono::milliseconds limit) {
    auto *latch = new Latch;
    const QPointer<Latch> guard(latch);
    startDetached(runThenRelease(std::move(task), guard));
    if (!latch->released) {
        auto released = qCoro(latch, &Latch::done, limit);
        co_await released;
    }
    const bool ended = latch->released;
    latch->deleteLater();
    co_return ended;
}

} // namespace kivo

#include "bounded_wait.moc"
