#pragma once

#include "models/friend_session.h"
#include "models/group_user.h"
#include "models/pagination.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class FriendSessionRepository;

// REST client of "/friendSession/": the member's conversations. Keeps the local conversation cache in
// step with what it reads. Failures are ApiService's (toast, then rethrown); an unreadable reply fails
// with JsonError and no toast, before the cache is written.
class FriendSessionApi {
public:
    FriendSessionApi(ApiService &api, FriendSessionRepository &cache);
    // This client over ApiService::quiet(), for requests the member did not start.
    FriendSessionApi quiet() const;

    // Updates the cached row of that id (an uncached id adds none); none for a reply that is no object.
    QCoro::Task<std::optional<FriendSession>> getSessionItem(QString sessionId);
    // Replaces the cache with a non-empty list; an empty list, or a reply that is no list, leaves it.
    QCoro::Task<QList<FriendSession>> getSessionList();
    QCoro::Task<void> reviseGroupTitle(QString sessionId, QString title);
    QCoro::Task<PaginationResult<GroupUser>> getGroupUsers(PaginationParams page, QString sessionId);
    // Deletes the cached row before it asks the server, so the row is gone even when that fails.
    QCoro::Task<void> closeSession(QString sessionId);
    QCoro::Task<void> exitGroup(QString sessionId);
    // The new conversation (not cached); none for a reply that is no object.
    QCoro::Task<std::optional<FriendSession>> createGroupSession(QStringList userIds);
    QCoro::Task<void> addGroupMembers(QString sessionId, QStringList userIds);

private:
    ApiService &m_api;
    FriendSessionRepository &m_cache;
};

} // namespace kivo
