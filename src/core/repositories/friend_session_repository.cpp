#include "repositories/friend_session_repository.h"

#include "utils/json_reader.h"

#include <QtDebug>

namespace kivo {

namespace {

// Qt SQL binds a null QString as NULL; an empty text must stay text.
QVariant text(const QString &value) { return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value); }

QVariant nullableText(const std::optional<QString> &value) { return value ? text(*value) : QVariant(); }

QString requiredText(const DatabaseRow &row, const QString &column) {
    const QVariant value = row.value(column);
    if (value.isNull() || value.typeId() != QMetaType::QString)
        throw DatabaseError(QStringLiteral("字段 %1 不是文本").arg(column));
    return value.toString();
}

std::optional<QString> optionalText(const DatabaseRow &row, const QString &column) {
    const QVariant value = row.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

void logFailure(const char *what, const std::exception &e) {
    qWarning().noquote() << QString::fromUtf8(what) + QString::fromUtf8(e.what());
}

} // namespace

FriendSessionRepository::FriendSessionRepository(DatabaseService &database) : m_database(database) {}

DatabaseRow FriendSessionRepository::toRow(const FriendSession &session) {
    return DatabaseRow{{QStringLiteral("id"), text(session.id)},
                       {QStringLiteral("type"), text(session.type)},
                       {QStringLiteral("lastMessage"), nullableText(session.lastMessage)},
                       {QStringLiteral("lastTime"), session.lastTime.isValid()
                                                        ? QVariant(session.lastTime.toString(Qt::ISODateWithMs))
                                                        : QVariant()},
                       {QStringLiteral("userId"), nullableText(session.userId)},
                       {QStringLiteral("title"), text(session.title)},
                       {QStringLiteral("picture"), nullableText(session.picture)},
                       {QStringLiteral("userNum"), nullableText(session.userNum)},
                       {QStringLiteral("online"), session.online ? 1 : 0}};
}

FriendSession FriendSessionRepository::fromRow(const DatabaseRow &row) {
    FriendSession session;
    session.id = requiredText(row, QStringLiteral("id"));
    session.type = requiredText(row, QStringLiteral("type"));
    session.lastMessage = optionalText(row, QStringLiteral("lastMessage"));
    if (const auto lastTime = optionalText(row, QStringLiteral("lastTime")))
        // The same lenient reading as the JSON record: text that does not parse is no time.
        session.lastTime = json::optDateTime(QJsonObject{{QStringLiteral("t"), *lastTime}}, QStringLiteral("t"));
    session.userId = optionalText(row, QStringLiteral("userId"));
    session.title = requiredText(row, QStringLiteral("title"));
    session.picture = optionalText(row, QStringLiteral("picture"));
    session.userNum = optionalText(row, QStringLiteral("userNum"));
    const QVariant online = row.value(QStringLiteral("online"));
    session.online = !online.isNull() && online.toLongLong() == 1;
    return session;
}

QCoro::Task<void> FriendSessionRepository::saveSessions(QList<FriendSession> sessions) {
    if (sessions.isEmpty())
        co_return;
    try {
        QList<DatabaseRow> rows;
        rows.reserve(sessions.size());
        for (const auto &session : sessions)
            rows.append(toRow(session));
        auto saving = database().replaceAll(kTable, rows);
        co_await saving;
    } catch (const std::exception &e) {
        logFailure("保存会话列表失败: ", e);
    }
}

QCoro::Task<QList<FriendSession>> FriendSessionRepository::getAllSessions() {
    try {
        auto querying = database().query(kTable);
        const auto rows = co_await querying;
        QList<FriendSession> sessions;
        sessions.reserve(rows.size());
        // Anything may have written the file: a row that does not read is left out, not every row with it.
        qsizetype unreadable = 0;
        QString firstError;
        for (const auto &row : rows) {
            try {
                sessions.append(fromRow(row));
            } catch (const DatabaseError &e) {
                if (unreadable++ == 0)
                    firstError = QString::fromUtf8(e.what());
            }
        }
        if (unreadable > 0)
            qWarning().noquote() << QStringLiteral("会话缓存中有%1条记录无法读取，已跳过: ").arg(unreadable) +
                                        firstError;
        co_return sessions;
    } catch (const std::exception &e) {
        logFailure("获取会话列表失败: ", e);
    }
    co_return QList<FriendSession>{};
}

QCoro::Task<void> FriendSessionRepository::updateSession(FriendSession session) {
    try {
        DatabaseRow values = toRow(session);
        values.remove(QStringLiteral("id"));
        auto updating = database().update(kTable, values, QStringLiteral("id = ?"), {session.id});
        co_await updating;
    } catch (const std::exception &e) {
        logFailure("更新会话失败: ", e);
    }
}

QCoro::Task<void> FriendSessionRepository::deleteSession(QString id) {
    try {
        auto deleting = database().deleteRows(kTable, QStringLiteral("id = ?"), {id});
        co_await deleting;
    } catch (const std::exception &e) {
        logFailure("删除会话失败: ", e);
    }
}

} // namespace kivo
