#include "test_registry.h"

#include "utils/bounded_wait.h"
#include "utils/start_detached.h"

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <functional>
#include <optional>
#include <utility>

using namespace kivo;
using namespace std::chrono_literals;

namespace {

// A wait the test ends by hand. open() resumes the waiting coroutine right there, inside the caller's
// pass of the event loop, the way a finished join resumes the rejoin.
class ManualGate {
public:
    // QCoro copies what it awaits, so the awaiter only points at the gate.
    struct Awaiter {
        ManualGate *gate;
        bool await_ready() const noexcept { return gate->m_open; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { gate->m_waiting = waiting; }
        void await_resume() const noexcept {}
    };

    void open() {
        m_open = true;
        if (auto waiting = std::exchange(m_waiting, {}))
            waiting.resume();
    }

private:
    bool m_open = false;
    std::coroutine_handle<> m_waiting;
};

QCoro::Task<void> passGate(ManualGate *gate) {
    ManualGate::Awaiter waiting{gate};
    co_await waiting;
}

QCoro::Task<void> recordWait(QCoro::Task<bool> wait, std::optional<bool> *result, QEventLoop *loop) {
    *result = co_await wait;
    loop->quit();
}

// Runs the bounded wait detached, so its frame ends as soon as it returns (as in the sign-in's rejoin), in
// an event loop of its own: QTest's waits flush deferred deletions early, which would drop a call still
// queued for the finished wait. What either side queued then runs in its turn, as in the application.
std::optional<bool> runToEnd(QCoro::Task<bool> wait) {
    std::optional<bool> result;
    QEventLoop loop;
    startDetached(recordWait(std::move(wait), &result, &loop));
    if (!result) {
        // Only ends a hung wait.
        QTimer hung;
        hung.setSingleShot(true);
        QObject::connect(&hung, &QTimer::timeout, &loop, &QEventLoop::quit);
        hung.start(30s);
        loop.exec();
    }
    QCoreApplication::sendPostedEvents();
    return result;
}

// A zero-interval timer: every such timer started before the loop runs again fires in that one pass,
// in the order they were started.
void inThisPass(QObject *context, QTimer &timer, std::function<void()> action) {
    timer.setSingleShot(true);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, context, std::move(action));
    timer.start();
}

class Sender : public QObject {
    Q_OBJECT
signals:
    void fired();
};

} // namespace

class TestBoundedWait : public QObject {
    Q_OBJECT

private slots:
    // The bounded task ends in the very pass of the event loop in which its limit runs out, before or after
    // it. Whichever comes first decides; the other one must not touch the finished wait.
    void taskAndLimitInOnePass_data() {
        QTest::addColumn<bool>("taskFirst");
        QTest::newRow("task ends, then the limit runs out") << true;
        QTest::newRow("limit runs out, then the task ends") << false;
    }
    void taskAndLimitInOnePass() {
        QFETCH(bool, taskFirst);
        ManualGate gate;
        QTimer ending;
        if (taskFirst)
            inThisPass(this, ending, [&gate] { gate.open(); });
        auto waiting = waitAtMost(passGate(&gate), 0ms);
        if (!taskFirst)
            inThisPass(this, ending, [&gate] { gate.open(); });
        const std::optional<bool> result = runToEnd(std::move(waiting));
        QVERIFY(result.has_value());
        QCOMPARE(*result, taskFirst);
        QVERIFY(!ending.isActive());
    }

    void taskThatEndsAtOnceOrNever_data() {
        QTest::addColumn<bool>("ends");
        QTest::newRow("ends before the wait starts") << true;
        QTest::newRow("never ends") << false;
    }
    void taskThatEndsAtOnceOrNever() {
        QFETCH(bool, ends);
        ManualGate gate;
        if (ends)
            gate.open();
        const std::optional<bool> result = runToEnd(waitAtMost(passGate(&gate), 1ms));
        QVERIFY(result.has_value());
        QCOMPARE(*result, ends);
        gate.open();
    }

    // A signal awaited with a limit: the signal, the limit and the sender's end can fall in one pass.
    void signalLimitOrSenderEndInOnePass_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("expected");
        QTest::newRow("signal, then the limit") << "signal" << true;
        QTest::newRow("limit, then the signal") << "limit" << false;
        QTest::newRow("sender destroyed") << "destroyed" << false;
    }
    void signalLimitOrSenderEndInOnePass() {
        QFETCH(QString, first);
        QFETCH(bool, expected);
        auto *sender = new Sender;
        QPointer<Sender> guard(sender);
        QTimer event;
        auto act = [guard, first] {
            if (!guard)
                return;
            if (first == QLatin1String("destroyed"))
                delete guard.data();
            else
                emit guard->fired();
        };
        if (first != QLatin1String("limit"))
            inThisPass(this, event, act);
        // The sender's end must end the wait at once, not at the limit.
        const auto limit = first == QLatin1String("destroyed") ? std::chrono::milliseconds(24h) : 0ms;
        auto waiting = waitForSignal(sender, &Sender::fired, limit);
        if (first == QLatin1String("limit"))
            inThisPass(this, event, act);
        const std::optional<bool> result = runToEnd(std::move(waiting));
        QVERIFY(result.has_value());
        QCOMPARE(*result, expected);
        delete guard.data();
    }
};

KIVO_TEST(TestBoundedWait)
#include "test_bounded_wait.moc"
