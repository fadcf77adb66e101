#include "utils/task_scope.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace kivo {

TaskEnded::TaskEnded() : std::runtime_error("操作已中止") {}

namespace detail {

namespace {

// A stretch of code that runs on from a wait: a guarded frame resumed by its pump, or a request's waiter resumed
// by its reply. Requests it begins wait there for a claim; what is left at its end is the scope's of the request
// whose reply resumed it (a helper's next request), or nobody's (an await marked to outlive its owner).
class Stretch {
public:
    explicit Stretch(std::shared_ptr<ScopeState> scope) : m_scope(std::move(scope)), m_outer(s_current) {
        s_current = this;
    }
    ~Stretch() {
        s_current = m_outer;
        if (m_scope && m_scope->alive)
            claim(m_fresh, m_scope);
    }
    Stretch(const Stretch &) = delete;
    Stretch &operator=(const Stretch &) = delete;

    static Stretch *current() { return s_current; }
    const std::shared_ptr<ScopeState> &scope() const { return m_scope; }
    std::vector<std::shared_ptr<PendingRequest>> &fresh() { return m_fresh; }

    static void claim(std::vector<std::shared_ptr<PendingRequest>> &fresh, const std::shared_ptr<ScopeState> &scope) {
        for (auto &request : fresh) {
            if (request->finished || !request->owner.expired())
                continue;
            request->owner = scope;
            scope->requests.push_back(request);
        }
        fresh.clear();
    }

private:
    std::shared_ptr<ScopeState> m_scope;
    std::vector<std::shared_ptr<PendingRequest>> m_fresh;
    Stretch *m_outer;
    static thread_local Stretch *s_current;
};

thread_local Stretch *Stretch::s_current = nullptr;

// Requests begun outside any scope's task (an event handler starting one) wait here for a claim until the event
// loop turns: a claim on a later turn belongs to other work.
struct Unclaimed {
    std::vector<std::shared_ptr<PendingRequest>> fresh;
    bool sweepPosted = false;
};
thread_local Unclaimed t_unclaimed;

std::vector<std::shared_ptr<PendingRequest>> &freshRequests() {
    if (Stretch *stretch = Stretch::current())
        return stretch->fresh();
    return t_unclaimed.fresh;
}

thread_local int t_endings = 0;

} // namespace

void beginRequest(const std::shared_ptr<PendingRequest> &request) {
    if (Stretch::current()) {
        Stretch::current()->fresh().push_back(request);
        return;
    }
    auto &fresh = t_unclaimed.fresh;
    std::erase_if(fresh, [](const auto &r) { return r->finished; });
    fresh.push_back(request);
    if (t_unclaimed.sweepPosted || !QCoreApplication::instance())
        return;
    t_unclaimed.sweepPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            t_unclaimed.fresh.clear();
            t_unclaimed.sweepPosted = false;
        },
        Qt::QueuedConnection);
}

void endRequest(const std::shared_ptr<PendingRequest> &request) {
    if (request->finished)
        return;
    request->finished = true;
    if (const auto owner = request->owner.lock())
        std::erase(owner->requests, request);
}

void claimRequests(const std::shared_ptr<ScopeState> &state) {
    auto &fresh = freshRequests();
    if (state->alive)
        Stretch::claim(fresh, state);
}

std::shared_ptr<ScopeState> runningScope() {
    Stretch *stretch = Stretch::current();
    return stretch ? stretch->scope() : nullptr;
}

void resumeFor(const std::shared_ptr<ScopeState> &state, std::coroutine_handle<> frame) {
    const Stretch stretch(state && state->alive ? state : nullptr);
    frame.resume();
}

Ending::Ending() { ++t_endings; }
Ending::~Ending() { --t_endings; }
bool Ending::underWay() { return t_endings > 0; }

void GuardSlot::settle() {
    const std::coroutine_handle<> frame = std::exchange(waiter, {});
    if (!frame)
        return;
    const auto state = scope.lock();
    if (!state || !state->alive) {
        const Ending ending;
        endWaiter(frame);
        return;
    }
    // Inside another owner's end, the owner's own code waits for the next turn of the event loop.
    if (Ending::underWay() && QCoreApplication::instance()) {
        waiter = frame;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [slot = shared_from_this()] {
                const std::coroutine_handle<> later = std::exchange(slot->waiter, {});
                const auto owner = slot->scope.lock();
                if (!later)
                    return;
                if (owner && owner->alive) {
                    resumeFor(nullptr, later);
                } else {
                    const Ending ending;
                    slot->endWaiter(later);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    resumeFor(nullptr, frame);
}

} // namespace detail

TaskScope::~TaskScope() {
    m_state->alive = false;
    const detail::Ending ending;
    // Aborting a reply resumes its waiters at once: each guarded frame then ends where it waits, while the rest
    // of the owner is still there for its locals' destructors.
    const auto requests = std::exchange(m_state->requests, {});
    for (const auto &request : requests) {
        if (request->finished)
            continue;
        request->endedByOwner = true;
        if (request->abort)
            request->abort();
    }
}

} // namespace kivo
