#pragma once

#include "utils/task_scope.h"

#include <QPointer>

#include <memory>

class QNetworkReply;

namespace kivo {

// Awaits a network reply's end as a request of the task that waits for it: the scope that claims the request (see
// TaskScope) aborts it at its end. Build it in a local, then await it:
//
//     ReplyWait waiting(reply);
//     co_await waiting;
//     if (waiting.endedByOwner()) ...   // aborted because its owner went: nobody is told
class ReplyWait {
public:
    // Copies share the request: the compiler may keep a copy of an awaited value in the frame.
    explicit ReplyWait(QNetworkReply *reply);

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiter);
    void await_resume() const;

    // Whether the reply was aborted because the owner of the task that waited for it went.
    bool endedByOwner() const { return m_request->endedByOwner; }
    // Resumes `frame` as work of the request's owner, for a wait that follows the reply's (a parse on a worker).
    void resumeAsOwner(std::coroutine_handle<> frame) const;

private:
    QPointer<QNetworkReply> m_reply;
    std::shared_ptr<detail::PendingRequest> m_request;
};

} // namespace kivo
