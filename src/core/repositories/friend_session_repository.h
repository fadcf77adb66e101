#pragma once

#include "models/friend_session.h"
#include "services/local/database_service.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace kivo {

// The cached conversation list of the signed-in user, one row per conversation. Every operation
// logs its failures and never fails towards its caller.
class FriendSessionRepository {
public:
    explicit FriendSessionRepository(DatabaseService &database);

    // Replaces every row in one transaction; an empty list changes nothing; a failure keeps the old rows.
    QCoro::Task<void> saveSessions(QList<FriendSession> sessions);
    // Every row; an empty list when none can be read.
    QCoro::Task<QList<FriendSession>> getAllSessions();
    // Rewrites the row of the session's id; a missing row stays missing.
    QCoro::Task<void> updateSession(FriendSession session);
    QCoro::Task<void> deleteSession(QString id);

    static DatabaseRow toRow(const FriendSession &session);
    // Throws DatabaseError when a required column is not text.
    static FriendSession fromRow(const DatabaseRow &row);

    static inline const QString kTable = QStringLiteral("friend_session");

private:
    DatabaseService &database() { return m_database; }
    DatabaseService &m_database;
};

} // namespace kivo
