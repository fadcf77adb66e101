#pragma once

#include "utils/start_detached.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace kivo {

// Owns the work an object starts and does not await. Each task takes the scope's life and checks it after every
// `co_await` before it touches its owner again; the owner's destructor (through the scope, its member) ends that
// life, so a task that resumes after its owner went stops there instead of reaching freed memory.
//
//     QCoro::Task<void> Owner::refresh() {
//         const TaskScope::Life life = m_tasks.life();
//         auto loading = m_api.load();
//         const auto result = co_await loading;
//         if (!life)
//             co_return;
//         ...
//     }
//     void Owner::onClick() { m_tasks.start(refresh()); }
//
// Declare the scope as the owner's last member, so it ends before the members its tasks use.
class TaskScope {
public:
    // Whether the owner is still there. Cheap to copy; keep it in the task's frame, never a reference to it.
    class Life {
    public:
        explicit operator bool() const { return m_alive && *m_alive; }

    private:
        friend class TaskScope;
        explicit Life(std::shared_ptr<const bool> alive) : m_alive(std::move(alive)) {}
        std::shared_ptr<const bool> m_alive;
    };

    TaskScope() = default;
    ~TaskScope() { *m_alive = false; }
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;

    Life life() const { return Life(m_alive); }

    // Starts a task of the owner's without waiting for it; it runs to its end (or to the first check after its owner
    // went), and an exception it ends with is logged.
    template <typename T> void start(QCoro::Task<T> task) { startDetached(std::move(task)); }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kivo
