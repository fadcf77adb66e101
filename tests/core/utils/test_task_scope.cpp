#include "api_test_bed.h"
#include "test_registry.h"

#include "utils/task_scope.h"

#include <QJsonValue>
#include <QTest>
#include <memory>
#include <stdexcept>

using namespace kivo;
using namespace kivo::test;

namespace {

// What the test reads after an owner went: kept by the test, never in the owner.
struct Trace {
    int framesEnded = 0;   // a task's frame went (its locals' destructors ran)
    int bodiesResumed = 0; // a task's body ran on after a wait
    QStringList failures;  // what the tasks caught, while their owner was there
};

// A local whose destructor tells the frame went.
class FrameEnd {
public:
    explicit FrameEnd(Trace *trace) : m_trace(trace) {}
    ~FrameEnd() { ++m_trace->framesEnded; }
    FrameEnd(const FrameEnd &) = delete;
    FrameEnd &operator=(const FrameEnd &) = delete;

private:
    Trace *m_trace;
};

// Two requests one after the other, in a helper of no owner's: the second begins after the first one's reply.
QCoro::Task<QJsonValue> getTwice(ApiService *api, QString first, QString second) {
    co_await api->get(first);
    co_return co_await api->get(second);
}

// An owner as the pages and services are: members its tasks write after each wait, the scope last.
class Owner {
public:
    Owner(ApiService *api, Trace *trace) : m_api(api), m_trace(trace) {}

    QCoro::Task<void> load(QString path) {
        const FrameEnd end(m_trace);
        try {
            m_value = co_await m_tasks.guard(m_api->get(path));
        } catch (const std::exception &e) {
            m_trace->failures.append(QString::fromUtf8(e.what()));
        }
        m_loaded = true;
        ++m_trace->bodiesResumed;
    }
    // A member task awaiting another of its own through the guard.
    QCoro::Task<void> loadNested(QString path) {
        const FrameEnd end(m_trace);
        co_await m_tasks.guard(load(path));
        m_loaded = true;
        ++m_trace->bodiesResumed;
    }
    QCoro::Task<void> loadTwice(QString first, QString second) {
        const FrameEnd end(m_trace);
        m_value = co_await m_tasks.guard(getTwice(m_api, first, second));
        ++m_trace->bodiesResumed;
    }
    QCoro::Task<void> waitFor(Gate *gate) {
        const FrameEnd end(m_trace);
        co_await m_tasks.guard(gate->wait());
        m_loaded = true;
        ++m_trace->bodiesResumed;
    }
    // A member task of another owner's, awaited through this owner's guard.
    QCoro::Task<void> loadThrough(Owner *other, QString path) {
        const FrameEnd end(m_trace);
        try {
            co_await m_tasks.guard(other->loadValue(path));
        } catch (const TaskEnded &e) {
            m_trace->failures.append(QString::fromUtf8(e.what()));
        }
        m_loaded = true;
        ++m_trace->bodiesResumed;
    }
    // A task that has ended before its await is given its value at once.
    QCoro::Task<void> takeReady() {
        m_value = co_await m_tasks.guard(ready());
        const QString failure = co_await m_tasks.guard(failing());
        m_trace->failures.append(failure);
        m_loaded = true;
    }
    // A task of no value of another owner's: it ends for this one as if it had returned.
    QCoro::Task<void> waitThrough(Owner *other, Gate *gate) {
        const FrameEnd end(m_trace);
        co_await m_tasks.guard(other->waitFor(gate));
        m_loaded = true;
        ++m_trace->bodiesResumed;
    }
    QCoro::Task<QJsonValue> loadValue(QString path) {
        const FrameEnd end(m_trace);
        const QJsonValue value = co_await m_tasks.guard(m_api->get(path));
        m_value = value;
        ++m_trace->bodiesResumed;
        co_return value;
    }

    TaskScope &tasks() { return m_tasks; }

    static QCoro::Task<QJsonValue> ready() { co_return QJsonValue(4); }
    static QCoro::Task<QString> failing() {
        throw std::runtime_error("at once");
        co_return QString();
    }
    bool loaded() const { return m_loaded; }
    QJsonValue value() const { return m_value; }

private:
    ApiService *m_api;
    Trace *m_trace;
    QJsonValue m_value;
    bool m_loaded = false;
    TaskScope m_tasks;
};

enum class Wait { request, nestedTask, secondRequest, gate };
enum class Reply { never, late };

} // namespace

class TestTaskScope : public QObject, public ApiTestBed {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(startApi());
        m_trace = Trace{};
    }
    void cleanup() { stopApi(); }

    void aGuardedWaitResumesItsTaskWhileTheOwnerIsThere() {
        server->setReply("GET", "/a", FakeReply::ok(QJsonValue(7)));
        Owner owner(api.get(), &m_trace);
        owner.tasks().start(owner.load(QStringLiteral("/a")));
        QTRY_VERIFY(owner.loaded());
        QCOMPARE(owner.value(), QJsonValue(7));
        QCOMPARE(m_trace.bodiesResumed, 1);
        QCOMPARE(m_trace.framesEnded, 1);
    }

    void aFailureReachesTheTaskWhileTheOwnerIsThere() {
        server->setReply("GET", "/a", FakeReply::fail(500, QStringLiteral("服务器繁忙")));
        Owner owner(api.get(), &m_trace);
        owner.tasks().start(owner.load(QStringLiteral("/a")));
        QTRY_VERIFY(owner.loaded());
        QCOMPARE(m_trace.failures, QStringList{QStringLiteral("服务器繁忙")});
    }

    void aTaskThatEndedBeforeItsAwaitGivesItsEndAtOnce() {
        Owner owner(api.get(), &m_trace);
        // Both awaits end before the start returns; the second one's failure ends the task and is logged.
        QTest::ignoreMessage(QtWarningMsg, "detached task failed: at once");
        owner.tasks().start(owner.takeReady());
        QVERIFY(!owner.loaded());
        QCOMPARE(owner.value(), QJsonValue(4));
    }

    // The owner goes while its task waits: the task never runs on, its frame ends, and the requests it waited for
    // are aborted, whether the reply would never have come or comes later. AddressSanitizer sees a resume into the
    // gone owner; LeakSanitizer a frame left behind.
    void droppingTheOwnerMidWaitEndsTheTask_data() {
        QTest::addColumn<Wait>("wait");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("frames");
        QTest::newRow("request, reply never comes") << Wait::request << Reply::never << 1;
        QTest::newRow("request, reply comes late") << Wait::request << Reply::late << 1;
        QTest::newRow("task of its own, reply never comes") << Wait::nestedTask << Reply::never << 2;
        QTest::newRow("task of its own, reply comes late") << Wait::nestedTask << Reply::late << 2;
        QTest::newRow("second request of a helper, never") << Wait::secondRequest << Reply::never << 1;
        QTest::newRow("second request of a helper, late") << Wait::secondRequest << Reply::late << 1;
    }

    void droppingTheOwnerMidWaitEndsTheTask() {
        QFETCH(Wait, wait);
        QFETCH(Reply, reply);
        QFETCH(int, frames);
        Gate gate;
        const FakeReply held =
            reply == Reply::never ? FakeReply::silence() : FakeReply::ok(QJsonValue(1)).heldBy(&gate);
        server->setReply("GET", "/first", FakeReply::ok(QJsonValue(0)));
        server->setReply("GET", "/held", held);
        auto owner = std::make_unique<Owner>(api.get(), &m_trace);
        if (wait == Wait::request)
            owner->tasks().start(owner->load(QStringLiteral("/held")));
        else if (wait == Wait::nestedTask)
            owner->tasks().start(owner->loadNested(QStringLiteral("/held")));
        else
            owner->tasks().start(owner->loadTwice(QStringLiteral("/first"), QStringLiteral("/held")));
        QTRY_COMPARE(server->requestCount(QStringLiteral("/held")), 1);

        owner.reset();
        QCOMPARE(m_trace.framesEnded, frames);
        QTRY_COMPARE(server->abandonedPaths(), QStringList{QStringLiteral("/held")});
        gate.release();
        // The reply, had it come, finds nobody: a later request on the same client is answered as usual.
        server->setReply("GET", "/after", FakeReply::ok(QJsonValue(2)));
        Owner next(api.get(), &m_trace);
        next.tasks().start(next.load(QStringLiteral("/after")));
        QTRY_VERIFY(next.loaded());
        QCOMPARE(m_trace.bodiesResumed, 1);
        QVERIFY(m_trace.failures.isEmpty());
        // Nobody was told of the abort.
        QVERIFY(toasts->toasts.isEmpty());
    }

    // A wait that is no request ends the frame when it ends: whatever it points into stays until then.
    void aWaitOfAnotherKindEndsTheFrameWhenItEnds() {
        Gate gate;
        auto owner = std::make_unique<Owner>(api.get(), &m_trace);
        owner->tasks().start(owner->waitFor(&gate));
        QCOMPARE(gate.calls, 1);
        owner.reset();
        QCOMPARE(m_trace.framesEnded, 0);
        gate.release();
        QTRY_COMPARE(m_trace.framesEnded, 1);
        QCOMPARE(m_trace.bodiesResumed, 0);
    }

    // A task of a live owner that awaited another owner's task through its own guard learns that the other owner
    // went; the other owner's request is aborted with it.
    void aLiveOwnerLearnsThatTheTaskItAwaitedEnded() {
        server->setReply("GET", "/held", FakeReply::silence());
        auto service = std::make_unique<Owner>(api.get(), &m_trace);
        Owner page(api.get(), &m_trace);
        page.tasks().start(page.loadThrough(service.get(), QStringLiteral("/held")));
        QTRY_COMPARE(server->requestCount(QStringLiteral("/held")), 1);
        service.reset();
        QTRY_VERIFY(page.loaded());
        QCOMPARE(m_trace.failures, QStringList{QString::fromUtf8(TaskEnded().what())});
        QTRY_COMPARE(server->abandonedPaths(), QStringList{QStringLiteral("/held")});
    }

    void aLiveOwnerGoesOnAfterATaskOfNoValueItAwaitedEnded() {
        Gate gate;
        auto service = std::make_unique<Owner>(api.get(), &m_trace);
        Owner page(api.get(), &m_trace);
        page.tasks().start(page.waitThrough(service.get(), &gate));
        service.reset();
        QCOMPARE(m_trace.framesEnded, 0);
        gate.release();
        QTRY_VERIFY(page.loaded());
        QVERIFY(m_trace.failures.isEmpty());
        // The service's frame ended without running on; the page's ran to its end.
        QCOMPARE(m_trace.bodiesResumed, 1);
        QCOMPARE(m_trace.framesEnded, 2);
    }

    // The request of another owner's task belongs to that owner: one of its waiters going does not abort it.
    void aRequestOfAnotherOwnersTaskOutlivesAWaiter() {
        Gate gate;
        server->setReply("GET", "/shared", FakeReply::ok(QJsonValue(5)).heldBy(&gate));
        Owner service(api.get(), &m_trace);
        auto page = std::make_unique<Owner>(api.get(), &m_trace);
        page->tasks().start(page->loadThrough(&service, QStringLiteral("/shared")));
        QTRY_COMPARE(server->requestCount(QStringLiteral("/shared")), 1);
        page.reset();
        gate.release();
        QTRY_COMPARE(service.value(), QJsonValue(5));
        QVERIFY(server->abandonedPaths().isEmpty());
    }

    // A request begun by other work on an earlier turn of the event loop is not the next guard's.
    void aRequestOfEarlierWorkIsNotClaimedLater() {
        Gate gate;
        server->setReply("GET", "/other", FakeReply::ok(QJsonValue(3)).heldBy(&gate));
        server->setReply("GET", "/held", FakeReply::silence());
        QJsonValue other;
        startDetached(storeInto(api->get(QStringLiteral("/other")), &other));
        QTRY_COMPARE(server->requestCount(QStringLiteral("/other")), 1);
        auto owner = std::make_unique<Owner>(api.get(), &m_trace);
        owner->tasks().start(owner->load(QStringLiteral("/held")));
        QTRY_COMPARE(server->requestCount(QStringLiteral("/held")), 1);
        owner.reset();
        QTRY_COMPARE(server->abandonedPaths(), QStringList{QStringLiteral("/held")});
        gate.release();
        QTRY_COMPARE(other, QJsonValue(3));
    }

private:
    static QCoro::Task<void> storeInto(QCoro::Task<QJsonValue> task, QJsonValue *out) { *out = co_await task; }

    Trace m_trace;
};

KIVO_TEST(TestTaskScope)
#include "test_task_scope.moc"
