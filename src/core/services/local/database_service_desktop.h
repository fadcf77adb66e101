#pragma once

#include "services/local/database_service.h"

#include <QThread>
#include <memory>

namespace kivo {

class SignedInUser;

// The conversation cache over Qt SQL (SQLite). The connection lives on a worker thread of its own,
// so statements never block the event loop; requests run there one at a time. The thread starts with
// the first file opened or statement run: a signed-out start has no use for it.
// The file: <documents>/kivo_db/kivo_db_<user id>.db
class DatabaseServiceDesktop : public DatabaseService {
public:
    explicit DatabaseServiceDesktop(SignedInUser &user);
    ~DatabaseServiceDesktop() override;

    QCoro::Task<void> initialize() override;
    // Opens the given user's file (closing another user's first).
    QCoro::Task<void> open(QString userId) override;
    QCoro::Task<void> close() override;
    QCoro::Task<void> dispose() override;

    QCoro::Task<QList<DatabaseRow>> query(QString table) override;
    QCoro::Task<int> update(QString table, DatabaseRow values, QString where, QVariantList whereArgs) override;
    QCoro::Task<int> deleteRows(QString table, std::optional<QString> where = std::nullopt,
                                QVariantList whereArgs = {}) override;
    QCoro::Task<void> batchInsert(QString table, QList<DatabaseRow> rows) override;
    QCoro::Task<void> replaceAll(QString table, QList<DatabaseRow> rows) override;

    // The user id of the open file, or nothing.
    QCoro::Task<std::optional<QString>> openUserId();
    // Whether the worker thread has been started.
    bool workerStarted() const { return m_thread.isRunning(); }

    // Only ids of letters, digits, "-" and "_" name a file; others could leave the folder.
    static bool isUsableUserId(const QString &userId);
    // <documents>/kivo_db unless a folder was set.
    QString databaseFolder() const;
    QString databasePath(const QString &userId) const;

    void setSignedInUser(SignedInUser *user) { m_user = user; }
    // Tests keep their files in a folder of their own (test mode does not move the documents folder).
    void setFolder(const QString &folder) { m_folder = folder; }

    struct Worker; // state owned by the worker thread

private:
    QCoro::Task<void> ensureOpen();
    // The worker, its thread started first.
    Worker *worker();

    SignedInUser *m_user;
    QString m_folder;
    QThread m_thread;
    std::unique_ptr<Worker> m_worker;
    quint64 m_closeCount = 0;
    // False once destruction began: an operation still awaiting the worker then ends without touching us.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kivo
