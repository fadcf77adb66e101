#pragma once

#include "services/user/session_services.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace kivo {

using DatabaseRow = QVariantMap; // column name -> value

// A failure of the local database: no database open, an unusable file, a failed statement.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, bool diskFull = false)
        : std::runtime_error(message.toStdString()), m_diskFull(diskFull) {}

    // The disk took no more (full, or the write refused): the file is not at fault, and the member can do
    // something about it.
    bool diskFull() const { return m_diskFull; }
    static QString diskFullText();

private:
    bool m_diskFull = false;
};

// The per-user local store. Every data operation opens the signed-in user's database first when none
// is open, and fails with DatabaseError when still none is (nobody signed in).
class DatabaseService : public SessionDatabase {
public:
    // Opens the signed-in user's file; nothing when one is open or nobody is signed in.
    virtual QCoro::Task<void> initialize() = 0;
    // Same as close; called at sign-out.
    virtual QCoro::Task<void> dispose() = 0;

    virtual QCoro::Task<QList<DatabaseRow>> query(QString table) = 0;
    virtual QCoro::Task<int> update(QString table, DatabaseRow values, QString where, QVariantList whereArgs) = 0;
    // Without `where` every row goes.
    virtual QCoro::Task<int> deleteRows(QString table, std::optional<QString> where = std::nullopt,
                                        QVariantList whereArgs = {}) = 0;
    // Plain INSERTs in list order inside one transaction; any failure rolls all of them back.
    virtual QCoro::Task<void> batchInsert(QString table, QList<DatabaseRow> rows) = 0;
    // Deletes every row and inserts the new ones in one transaction: a failure keeps the old rows.
    virtual QCoro::Task<void> replaceAll(QString table, QList<DatabaseRow> rows) = 0;
};

} // namespace kivo
