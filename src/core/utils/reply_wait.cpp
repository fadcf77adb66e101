#include "utils/reply_wait.h"

#include <QNetworkReply>

namespace kivo {

ReplyWait::ReplyWait(QNetworkReply *reply) : m_reply(reply), m_request(std::make_shared<detail::PendingRequest>()) {
    m_request->abort = [reply = m_reply] {
        if (reply)
            reply->abort();
    };
    if (reply && !reply->isFinished())
        detail::beginRequest(m_request);
    else
        m_request->finished = true;
}

void ReplyWait::await_resume() const { detail::endRequest(m_request); }

bool ReplyWait::await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }

void ReplyWait::await_suspend(std::coroutine_handle<> waiter) {
    QObject::connect(
        m_reply, &QNetworkReply::finished, m_reply,
        [request = m_request, waiter] {
            detail::endRequest(request);
            detail::resumeFor(request->owner.lock(), waiter);
        },
        Qt::SingleShotConnection);
}

void ReplyWait::resumeAsOwner(std::coroutine_handle<> frame) const {
    detail::resumeFor(m_request->owner.lock(), frame);
}

} // namespace kivo
