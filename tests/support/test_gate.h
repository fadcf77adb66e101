#pragma once

#include <QObject>
#include <stdexcept>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace kivo::test {

// An asynchronous action the test ends by hand: release() lets it succeed, fail() makes it throw.
// Here, not in a test binary's fixture, so its moc is built once, in the support library, for every binary.
class Gate : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    void release() { emit opened(false); }
    void fail() { emit opened(true); }

    QCoro::Task<void> wait() {
        ++calls;
        const bool failed = co_await qCoro(this, &Gate::opened);
        if (failed)
            throw std::runtime_error("网络错误");
    }

signals:
    void opened(bool failed);
};

} // namespace kivo::test
