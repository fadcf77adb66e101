#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace kivo {

// Owns the work an object starts: the tasks it starts without waiting, and every wait of theirs that goes through
// it. Declare it as the owner's last member, so it ends before the members its tasks use.
//
//     QCoro::Task<void> Owner::refresh() {
//         const auto result = co_await m_tasks.guard(m_api.load());
//         m_list->show(result);                  // only ever reached while the owner is there
//     }
//     void Owner::onClick() { m_tasks.start(refresh()); }
//
// How it holds:
// - `guard(task)` awaits `task` in a coroutine of its own (a pump), so the waiting frame is nobody's continuation:
//   the pump resumes it when the task ends, and only while the scope lives.
// - Once the scope has ended, the pump ends the waiting frame instead, without running any more of its body. Its
//   own awaiter (a pump, a root, or a plain coroutine) sees the task end as a task whose owner went from it used
//   to: one of no value as if it had returned, one with a value with TaskEnded. The frame goes when that awaiter
//   lets go of its task, its locals' destructors with it. A frame of the same scope that awaited it through its
//   guard ends in turn; a frame of a live owner goes on, on a later turn of the event loop.
// - A frame ends only once the work it awaited has ended, so work that points into its locals never outlives them.
//   The scope's end aborts the requests (network replies awaited through ReplyWait) its tasks began, so the frames
//   waiting for them end at once, while the rest of the owner is still there; a wait of another kind (a dialog's
//   answer, a timer) ends its frame when it ends.
// - A request belongs to the scope of the guard (or start) that first awaits after it began; one a helper begins
//   after a reply of a scope's request, to that scope. A request of another object's scoped task is that object's,
//   so a shared load is not aborted by one of its waiters going; one no guard awaits (an await marked to outlive
//   its owner, see the lint) is nobody's.
// - An await that does not go through the guard is not checked: the lint (scripts/check_detached_tasks) refuses one
//   in a class that owns a scope, unless a comment says why the code after it holds without its owner.
class TaskScope;

// What a task gets when a task with a value it awaited ended because that task's owner went.
class TaskEnded : public std::runtime_error {
public:
    TaskEnded();
};

namespace detail {

void logDetachedFailure(const char *what);

struct ScopeState;

// A request some task waits for. Its owner aborts it at the owner's end.
struct PendingRequest {
    std::function<void()> abort;
    std::weak_ptr<ScopeState> owner;
    bool endedByOwner = false;
    bool finished = false;
};

struct ScopeState {
    bool alive = true;
    std::vector<std::shared_ptr<PendingRequest>> requests; // claimed and not finished
};

// Requests begin where they are sent; the next claim in the same stretch of running code takes them.
void beginRequest(const std::shared_ptr<PendingRequest> &request);
void endRequest(const std::shared_ptr<PendingRequest> &request);
void claimRequests(const std::shared_ptr<ScopeState> &state);
// The scope whose task runs now (none outside a scope's task).
std::shared_ptr<ScopeState> runningScope();
// Resumes `frame` as work of `state` (or of none): requests it begins and no guard claims are that scope's.
void resumeFor(const std::shared_ptr<ScopeState> &state, std::coroutine_handle<> frame);

// Ends a task's frame that waits at a guard of a scope that has ended: for whoever awaits it, a task of no value
// ends as if it had returned, one with a value ends with TaskEnded; the frame goes when its task is let go.
// QCoro's own last step of a task does the rest.
template <typename Promise> void endTaskAt(std::coroutine_handle<> waiting) {
    const auto frame = std::coroutine_handle<Promise>::from_address(waiting.address());
    Promise &promise = frame.promise();
    if constexpr (!std::is_same_v<Promise, QCoro::detail::TaskPromise<void>>) {
        try {
            throw TaskEnded();
        } catch (...) {
            promise.unhandled_exception();
        }
    }
    auto ending = promise.final_suspend();
    ending.await_suspend(frame);
}

// Counts the ends under way: a task of a live owner is not resumed inside another owner's end.
struct Ending {
    Ending();
    ~Ending();
    Ending(const Ending &) = delete;
    Ending &operator=(const Ending &) = delete;
    static bool underWay();
};

// One suspended guarded await: the frame that waits, and what its awaited task ended with.
struct GuardSlot : std::enable_shared_from_this<GuardSlot> {
    std::coroutine_handle<> waiter;
    void (*endWaiter)(std::coroutine_handle<>) = nullptr;
    std::weak_ptr<ScopeState> scope;
    std::exception_ptr error;

    virtual ~GuardSlot() = default;
    // The awaited task ended: resumes the waiter while its scope lives, or ends it.
    void settle();
};
template <typename T> struct ValueSlot : GuardSlot { std::optional<T> value; };
template <> struct ValueSlot<void> : GuardSlot {};

// Lets a started task run on its own: its frame frees itself at its end.
template <typename T> void letRun(QCoro::Task<T>) {}

template <typename T> QCoro::Task<void> pump(QCoro::Task<T> task, std::shared_ptr<ValueSlot<T>> slot) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            slot->value.emplace(co_await task);
    } catch (...) {
        slot->error = std::current_exception();
    }
    slot->settle();
}

// What awaiting `Awaitable` in a task gives.
template <typename Awaitable>
using AwaitedType = std::decay_t<decltype(std::declval<QCoro::detail::TaskPromiseBase &>()
                                              .await_transform(std::declval<Awaitable &>())
                                              .await_resume())>;

// A task that awaits `awaitable` (a future, a timer), held in its frame.
template <typename Awaitable> QCoro::Task<AwaitedType<Awaitable>> taskOf(Awaitable awaitable) {
    if constexpr (std::is_void_v<AwaitedType<Awaitable>>)
        co_await awaitable;
    else
        co_return co_await awaitable;
}

template <typename T> QCoro::Task<void> runDetached(QCoro::Task<T> task) {
    try {
        co_await task;
    } catch (const TaskEnded &) {
        // Its owner went: nobody is left to tell.
    } catch (const std::exception &e) {
        logDetachedFailure(e.what());
    } catch (...) {
        logDetachedFailure(nullptr);
    }
}

} // namespace detail

// The awaiter of a guarded task: see TaskScope.
template <typename T> class Guarded {
public:
    Guarded(QCoro::Task<T> task, std::shared_ptr<detail::ScopeState> scope)
        : m_task(std::move(task)), m_scope(std::move(scope)) {}
    // Moved only before it is awaited (the compiler keeps the awaited value in the frame).
    Guarded(Guarded &&other) noexcept = default;
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;
    // Destroyed with a frame that still waits: the pump finds nobody to resume.
    ~Guarded() {
        if (m_slot)
            m_slot->waiter = {};
    }

    bool await_ready() const noexcept { return m_task.isReady(); }

    template <typename Promise> void await_suspend(std::coroutine_handle<Promise> waiter) {
        static_assert(std::is_base_of_v<QCoro::detail::TaskPromiseBase, Promise>, "a guard is awaited by a QCoro task");
        detail::claimRequests(m_scope);
        m_slot = std::make_shared<detail::ValueSlot<T>>();
        m_slot->waiter = waiter;
        m_slot->endWaiter = &detail::endTaskAt<Promise>;
        m_slot->scope = m_scope;
        detail::letRun(detail::pump(std::move(m_task), m_slot));
    }

    T await_resume() {
        if (!m_slot) {
            auto ready = m_task.operator co_await();
            return ready.await_resume();
        }
        if (m_slot->error)
            std::rethrow_exception(m_slot->error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*m_slot->value);
    }

private:
    QCoro::Task<T> m_task;
    std::shared_ptr<detail::ScopeState> m_scope;
    std::shared_ptr<detail::ValueSlot<T>> m_slot;
};

template <typename T> void startDetached(QCoro::Task<T> task);

class TaskScope {
public:
    // Whether the owner is still there, for code that is not a task of the scope (a callback handed elsewhere).
    // Cheap to copy; keep it by value, never a reference to it.
    class Life {
    public:
        explicit operator bool() const { return m_state && m_state->alive; }

    private:
        friend class TaskScope;
        explicit Life(std::shared_ptr<const detail::ScopeState> state) : m_state(std::move(state)) {}
        std::shared_ptr<const detail::ScopeState> m_state;
    };

    TaskScope() = default;
    // Aborts the requests its tasks wait for; each waiting frame then ends where it waits.
    ~TaskScope();
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;

    Life life() const { return Life(m_state); }

    // Awaits `task` for one of this scope's tasks: resumes it only while the scope lives (see above).
    template <typename T> Guarded<T> guard(QCoro::Task<T> task) const { return Guarded<T>(std::move(task), m_state); }
    // The same for another awaitable (a future, a timer), awaited in a task of its own.
    template <typename Awaitable>
    requires(!QCoro::detail::isTask_v<Awaitable>) Guarded<detail::AwaitedType<Awaitable>> guard(Awaitable awaitable)
    const { return guard(detail::taskOf(std::move(awaitable))); }

    // Starts a task of the owner's without waiting for it; it runs to its end, or to its first guarded wait after
    // the scope's end, and an exception it ends with is logged (TaskEnded, its owner having gone, is not). The
    // requests it has begun are the scope's.
    template <typename T> void start(QCoro::Task<T> task) {
        detail::claimRequests(m_state);
        startDetached(std::move(task));
    }
    // Starts a task that runs on to its end after the scope's end: the requests it has begun are not the scope's.
    template <typename T> void startOutliving(QCoro::Task<T> task) { startDetached(std::move(task)); }

private:
    std::shared_ptr<detail::ScopeState> m_state = std::make_shared<detail::ScopeState>();
};

// Starts a task nobody awaits. It runs to its end on its own; an exception it ends with is logged,
// where a dropped task would lose it without a trace.
template <typename T> void startDetached(QCoro::Task<T> task) { detail::letRun(detail::runDetached(std::move(task))); }

} // namespace kivo
