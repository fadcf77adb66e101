#include "services/local/database_service_desktop.h"

#include "services/local/signed_in_user.h"
#include "utils/owner_only_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>
#include <QtDebug>
#include <atomic>

#include <qcoro/qcorofuture.h>

namespace kivo {

namespace {

constexpr int kSchemaVersion = 1;

const char *const kCreateFriendSession = "CREATE TABLE friend_session ("
                                         "id TEXT PRIMARY KEY, "
                                         "type TEXT NOT NULL, "
                                         "lastMessage TEXT, "
                                         "lastTime TEXT, "
                                         "userId TEXT, "
                                         "title TEXT NOT NULL, "
                                         "picture TEXT, "
                                         "userNum TEXT, "
                                         "online INTEGER NOT NULL)";

const QStringList kFriendSessionColumns{
    QStringLiteral("id"),       QStringLiteral("type"),    QStringLiteral("lastMessage"),
    QStringLiteral("lastTime"), QStringLiteral("userId"),  QStringLiteral("title"),
    QStringLiteral("picture"),  QStringLiteral("userNum"), QStringLiteral("online")};

// Table and column names are put into SQL text; values always travel as bound parameters.
QString identifier(const QString &name) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valid.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("无效的名称: ") + name);
    return name;
}

// SQLite's SQLITE_FULL (no room, or a write the disk cut short) and SQLITE_IOERR (a write the system refused).
// The driver reports SQLite's extended codes: the primary code is the low byte.
bool isDiskFull(const QSqlError &error) {
    bool number = false;
    const int primary = error.nativeErrorCode().toInt(&number) & 0xFF;
    return number && (primary == 13 || primary == 10);
}

[[noreturn]] void fail(const QString &what, const QSqlError &error) {
    if (isDiskFull(error))
        throw DatabaseError(DatabaseError::diskFullText(), true);
    throw DatabaseError(what + error.text());
}

[[noreturn]] void fail(const QSqlQuery &query) { fail(QStringLiteral("SQL执行失败: "), query.lastError()); }

void execPrepared(QSqlQuery &query) {
    if (!query.exec())
        fail(query);
}

void prepare(QSqlQuery &query, const QString &sql) {
    if (!query.prepare(sql))
        fail(query);
}

// Posts work to the worker thread and hands its result (or exception) back as a future.
template <typename T, typename Work> QFuture<T> runOn(QObject *context, Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        context,
        [promise, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<T>)
                    work();
                else
                    promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

} // namespace

struct DatabaseServiceDesktop::Worker {
    QObject context; // lives on the worker thread; work is posted to it
    QString connectionName = QStringLiteral("kivo_db_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<QString> userId;

    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    QSqlDatabase requireOpen() const {
        if (!userId)
            throw DatabaseError(QStringLiteral("数据库未打开"));
        return database();
    }

    void open(const QString &id, const QString &folder, const QString &path) {
        if (userId == id)
            return;
        closeFile();
        if (!QDir().mkpath(folder))
            throw DatabaseError(QStringLiteral("无法创建数据库目录"));
        const bool existed = QFileInfo::exists(path);
        try {
            openFile(path);
        } catch (const DatabaseError &e) {
            // A full disk is no fault of the file: moving it aside would only leave one more file behind at
            // each try. A file this attempt made is taken away again.
            if (e.diskFull()) {
                if (!existed)
                    removeWithJournals(path);
                throw;
            }
            // The file only caches what the server holds: one that does not read is kept aside for a look
            // and a fresh one takes its place, so a damaged file never keeps the user from signing in.
            const QString kept = keepAside(path);
            if (kept.isEmpty())
                throw;
            qWarning().noquote()
                << QStringLiteral("会话缓存无法读取，已移至 %1 并重新创建: %2").arg(kept, QString::fromUtf8(e.what()));
            openFile(path);
        }
        userId = id;
    }

    void openFile(const QString &path) {
        createPrivately(path);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        try {
            if (!db.open())
                fail(QStringLiteral("无法打开数据库: "), db.lastError());
            checkReadable(db);
            createSchema(db);
            checkSchema(db);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
    }

    // The user's conversations are nobody else's business: the file is its owner's alone, whatever mode an
    // earlier client made it with (SQLite gives its journals the same mode).
    static void createPrivately(const QString &path) { makeOwnerOnly(path); }

    static void removeWithJournals(const QString &path) {
        QFile::remove(path);
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    }

    // Moves the file and its journals to "<file>.broken-<time>"; the new name, or empty when it could not.
    static QString keepAside(const QString &path) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString kept = path + QStringLiteral(".broken-") + stamp;
        for (int n = 2; QFileInfo::exists(kept); ++n)
            kept = path + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
        if (!QFile::rename(path, kept))
            return {};
        for (const char *suffix : {"-journal", "-wal", "-shm"}) {
            const QString side = path + QLatin1String(suffix);
            if (QFileInfo::exists(side))
                QFile::rename(side, kept + QLatin1String(suffix));
        }
        return kept;
    }

    // Random bytes fail at the first statement; a cut or damaged file only when its pages are read.
    static void checkReadable(QSqlDatabase &db) {
        QSqlQuery query(db);
        execSql(query, QStringLiteral("PRAGMA quick_check"));
        if (!query.next() || query.value(0).toString() != QLatin1String("ok"))
            throw DatabaseError(QStringLiteral("数据库已损坏"));
    }

    // A file from something else under the same name holds another table, or none.
    static void checkSchema(QSqlDatabase &db) {
        QSqlQuery query(db);
        execSql(query, QStringLiteral("PRAGMA table_info(friend_session)"));
        QStringList columns;
        while (query.next())
            columns.append(query.value(1).toString());
        if (columns != kFriendSessionColumns)
            throw DatabaseError(QStringLiteral("数据库结构不符"));
    }

    static void createSchema(QSqlDatabase &db) {
        QSqlQuery query(db);
        execSql(query, QStringLiteral("PRAGMA user_version"));
        const int version = query.next() ? query.value(0).toInt() : 0;
        if (version >= kSchemaVersion)
            return;
        // A new file: the table is created once, together with the version mark.
        if (!db.transaction())
            fail(QStringLiteral("无法开始事务: "), db.lastError());
        try {
            QSqlQuery create(db);
            execSql(create, QString::fromLatin1(kCreateFriendSession));
            execSql(create, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        } catch (...) {
            db.rollback();
            throw;
        }
        if (!db.commit())
            fail(QStringLiteral("无法提交事务: "), db.lastError());
    }

    static void execSql(QSqlQuery &query, const QString &sql) {
        if (!query.exec(sql))
            fail(query);
    }

    void closeFile() {
        if (!userId)
            return;
        {
            QSqlDatabase db = database();
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
        userId.reset();
    }

    QList<DatabaseRow> query(const QString &table) {
        QSqlQuery query(requireOpen());
        execSql(query, QStringLiteral("SELECT * FROM ") + identifier(table));
        QList<DatabaseRow> rows;
        while (query.next()) {
            const QSqlRecord record = query.record();
            DatabaseRow row;
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), record.value(i));
            rows.append(row);
        }
        return rows;
    }

    int update(const QString &table, const DatabaseRow &values, const QString &where, const QVariantList &args) {
        QSqlQuery query(requireOpen());
        QStringList assignments;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            assignments.append(identifier(it.key()) + QStringLiteral(" = ?"));
        prepare(query, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                           .arg(identifier(table), assignments.join(QStringLiteral(", ")), where));
        for (const auto &value : values)
            query.addBindValue(value);
        for (const auto &arg : args)
            query.addBindValue(arg);
        execPrepared(query);
        return query.numRowsAffected();
    }

    int deleteRows(const QString &table, const std::optional<QString> &where, const QVariantList &args) {
        QSqlQuery query(requireOpen());
        return deleteWith(query, table, where, args);
    }

    static int deleteWith(QSqlQuery &query, const QString &table, const std::optional<QString> &where,
                          const QVariantList &args) {
        QString sql = QStringLiteral("DELETE FROM ") + identifier(table);
        if (where)
            sql += QStringLiteral(" WHERE ") + *where;
        prepare(query, sql);
        for (const auto &arg : args)
            query.addBindValue(arg);
        execPrepared(query);
        return query.numRowsAffected();
    }

    static void insertAll(QSqlQuery &query, const QString &table, const QList<DatabaseRow> &rows) {
        for (const auto &row : rows) {
            QStringList columns;
            QStringList marks;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                columns.append(identifier(it.key()));
                marks.append(QStringLiteral("?"));
            }
            prepare(query,
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(identifier(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            for (const auto &value : row)
                query.addBindValue(value);
            execPrepared(query);
        }
    }

    // Runs `work` inside one transaction; any failure rolls everything back.
    template <typename Work> void inTransaction(Work work) {
        QSqlDatabase db = requireOpen();
        if (!db.transaction())
            throw DatabaseError(QStringLiteral("无法开始事务: ") + db.lastError().text());
        try {
            QSqlQuery query(db);
            work(query);
        } catch (...) {
            db.rollback();
            throw;
        }
        if (!db.commit()) {
            const QSqlError error = db.lastError();
            db.rollback();
            fail(QStringLiteral("无法提交事务: "), error);
        }
    }
};

DatabaseServiceDesktop::DatabaseServiceDesktop(SignedInUser &user)
    : m_user(&user), m_worker(std::make_unique<Worker>()) {
    m_thread.setObjectName(QStringLiteral("kivo-database"));
    m_worker->context.moveToThread(&m_thread);
}

DatabaseServiceDesktop::~DatabaseServiceDesktop() {
    *m_alive = false;
    // A blocking call into a thread that never started would wait for ever; nothing was opened then.
    if (!m_thread.isRunning())
        return;
    Worker *worker = m_worker.get();
    QMetaObject::invokeMethod(
        &worker->context, [worker] { worker->closeFile(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool DatabaseServiceDesktop::isUsableUserId(const QString &userId) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return valid.match(userId).hasMatch();
}

DatabaseServiceDesktop::Worker *DatabaseServiceDesktop::worker() {
    if (!m_thread.isRunning())
        m_thread.start();
    return m_worker.get();
}

QString DatabaseServiceDesktop::databaseFolder() const {
    if (!m_folder.isEmpty())
        return m_folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/kivo_db");
}

QString DatabaseServiceDesktop::databasePath(const QString &userId) const {
    return databaseFolder() + QStringLiteral("/kivo_db_") + userId + QStringLiteral(".db");
}

QCoro::Task<void> DatabaseServiceDesktop::initialize() {
    // A close (sign-out) while the session is asked wins: the open below would outlive it.
    const quint64 closes = m_closeCount;
    const std::shared_ptr<bool> alive = m_alive;
    if (co_await openUserId() || !*alive)
        co_return;
    if (!co_await m_user->isLoggedIn() || !*alive)
        co_return;
    const auto userId = co_await m_user->userId();
    if (!*alive || !userId || closes != m_closeCount)
        co_return;
    // Posted before any later close, so that close still runs after it.
    co_await open(*userId);
}

QCoro::Task<void> DatabaseServiceDesktop::open(QString userId) {
    try {
        if (!isUsableUserId(userId))
            throw DatabaseError(QStringLiteral("无效的用户ID"));
        Worker *worker = this->worker();
        auto future =
            runOn<void>(&worker->context, [worker, userId, folder = databaseFolder(), path = databasePath(userId)] {
                worker->open(userId, folder, path);
            });
        co_await future;
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("SQLite初始化失败: ") + QString::fromUtf8(e.what());
        throw;
    }
}

QCoro::Task<void> DatabaseServiceDesktop::close() {
    ++m_closeCount;
    if (!m_thread.isRunning())
        co_return; // nothing to close
    Worker *worker = m_worker.get();
    auto future = runOn<void>(&worker->context, [worker] { worker->closeFile(); });
    co_await future;
}

QCoro::Task<void> DatabaseServiceDesktop::dispose() { return close(); }

QCoro::Task<std::optional<QString>> DatabaseServiceDesktop::openUserId() {
    if (!m_thread.isRunning())
        co_return std::nullopt; // nothing was ever opened
    Worker *worker = m_worker.get();
    auto future = runOn<std::optional<QString>>(&worker->context, [worker] { return worker->userId; });
    co_return co_await future;
}

QCoro::Task<void> DatabaseServiceDesktop::ensureOpen() {
    const std::shared_ptr<bool> alive = m_alive;
    co_await initialize();
    if (!*alive)
        throw DatabaseError(QStringLiteral("数据库已关闭"));
}

QCoro::Task<QList<DatabaseRow>> DatabaseServiceDesktop::query(QString table) {
    co_await ensureOpen();
    Worker *worker = this->worker();
    auto future = runOn<QList<DatabaseRow>>(&worker->context, [worker, table] { return worker->query(table); });
    co_return co_await future;
}

QCoro::Task<int> DatabaseServiceDesktop::update(QString table, DatabaseRow values, QString where,
                                                QVariantList whereArgs) {
    co_await ensureOpen();
    Worker *worker = this->worker();
    auto future = runOn<int>(&worker->context, [worker, table, values, where, whereArgs] {
        return worker->update(table, values, where, whereArgs);
    });
    co_return co_await future;
}

QCoro::Task<int> DatabaseServiceDesktop::deleteRows(QString table, std::optional<QString> where,
                                                    QVariantList whereArgs) {
    co_await ensureOpen();
    Worker *worker = this->worker();
    auto future = runOn<int>(&worker->context,
                             [worker, table, where, whereArgs] { return worker->deleteRows(table, where, whereArgs); });
    co_return co_await future;
}

QCoro::Task<void> DatabaseServiceDesktop::batchInsert(QString table, QList<DatabaseRow> rows) {
    co_await ensureOpen();
    Worker *worker = this->worker();
    auto future = runOn<void>(&worker->context, [worker, table, rows] {
        worker->inTransaction([&](QSqlQuery &query) { Worker::insertAll(query, table, rows); });
    });
    co_await future;
}

QCoro::Task<void> DatabaseServiceDesktop::replaceAll(QString table, QList<DatabaseRow> rows) {
    co_await ensureOpen();
    Worker *worker = this->worker();
    auto future = runOn<void>(&worker->context, [worker, table, rows] {
        worker->inTransaction([&](QSqlQuery &query) {
            Worker::deleteWith(query, table, std::nullopt, {});
            Worker::insertAll(query, table, rows);
        });
    });
    co_await future;
}

QString DatabaseError::diskFullText() {
    return QStringLiteral("无法写入本地数据，磁盘空间可能不足。请清理磁盘空间后重新登录。");
}

} // namespace kivo
