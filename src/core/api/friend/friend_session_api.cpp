#include "api/friend/friend_session_api.h"

#include "api/friend/friend_reply.h"
#include "repositories/friend_session_repository.h"
#include "services/api_service.h"

#include <QJsonArray>

namespace kivo {

namespace {
const QString kSessionReply = QStringLiteral("会话");
const QString kMemberReply = QStringLiteral("群成员");
} // namespace

FriendSessionApi::FriendSessionApi(ApiService &api, FriendSessionRepository &cache) : m_api(api), m_cache(cache) {}

FriendSessionApi FriendSessionApi::quiet() const { return FriendSessionApi(m_api.quiet(), m_cache); }

// The coroutines keep what they use after a suspension in their own frame: a caller may drop the
// client while a request runs.

QCoro::Task<std::optional<FriendSession>> FriendSessionApi::getSessionItem(QString sessionId) {
    FriendSessionRepository &cache = m_cache;
    auto call = m_api.get(QStringLiteral("/friendSession/getSessionItem/") + sessionId);
    const QJsonValue body = co_await call;
    if (!body.isObject())
        co_return std::nullopt;
    const FriendSession session = FriendSession::fromJson(body.toObject());
    co_await cache.updateSession(session);
    co_return session;
}

QCoro::Task<QList<FriendSession>> FriendSessionApi::getSessionList() {
    FriendSessionRepository &cache = m_cache;
    auto call = m_api.get(QStringLiteral("/friendSession/getSessionList"));
    const QJsonValue body = co_await call;
    const QList<FriendSession> sessions =
        friend_reply::listOrEmpty<FriendSession>(body, kSessionReply, &FriendSession::fromJson);
    if (body.isArray())
        co_await cache.saveSessions(sessions);
    co_return sessions;
}

QCoro::Task<void> FriendSessionApi::reviseGroupTitle(QString sessionId, QString title) {
    const QJsonObject body{{QStringLiteral("sessionId"), sessionId}, {QStringLiteral("title"), title}};
    auto call = m_api.post(QStringLiteral("/friendSession/reviseTitle"), body);
    co_await call;
}

QCoro::Task<PaginationResult<GroupUser>> FriendSessionApi::getGroupUsers(PaginationParams page, QString sessionId) {
    const QueryParams query{{QStringLiteral("sessionId"), sessionId},
                            {QStringLiteral("currentPage"), page.currentPage},
                            {QStringLiteral("pageSize"), page.pageSize}};
    auto call = m_api.get(QStringLiteral("/friendSession/getGroupUsers"), query);
    const QJsonValue body = co_await call;
    if (!body.isObject())
        co_return PaginationResult<GroupUser>{};
    co_return PaginationResult<GroupUser>::fromJson(friend_reply::object(body, kMemberReply), &GroupUser::fromJson);
}

QCoro::Task<void> FriendSessionApi::closeSession(QString sessionId) {
    ApiService &api = m_api;
    co_await m_cache.deleteSession(sessionId);
    auto call = api.post(QStringLiteral("/friendSession/closeSession/") + sessionId);
    co_await call;
}

QCoro::Task<void> FriendSessionApi::exitGroup(QString sessionId) {
    auto call = m_api.post(QStringLiteral("/friendSession/exitGroup/") + sessionId);
    co_await call;
}

QCoro::Task<std::optional<FriendSession>> FriendSessionApi::createGroupSession(QStringList userIds) {
    const QJsonObject body{{QStringLiteral("userIds"), QJsonArray::fromStringList(userIds)}};
    auto call = m_api.post(QStringLiteral("/friendSession/createGroup"), body);
    const QJsonValue reply = co_await call;
    if (!reply.isObject())
        co_return std::nullopt;
    co_return FriendSession::fromJson(reply.toObject());
}

QCoro::Task<void> FriendSessionApi::addGroupMembers(QString sessionId, QStringList userIds) {
    const QJsonObject body{{QStringLiteral("sessionId"), sessionId},
                           {QStringLiteral("userIds"), QJsonArray::fromStringList(userIds)}};
    auto call = m_api.post(QStringLiteral("/friendSession/addUserGroup"), body);
    co_await call;
}

} // namespace kivo
