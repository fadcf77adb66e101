#pragma once

#include "services/cloud_server/file_upload_queue.h"
#include "services/cloud_server/upload_stats.h"
#include "services/cloud_server/upload_task.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <functional>
#include <optional>

namespace kivo {

class ApiService;
class UploadingFilesNotifier;

struct FileUploadOptions {
    std::function<qint64()> nowMs; // none: the wall clock
    // Runs `action` after `ms` unless `context` is gone; none: a single-shot timer.
    std::function<void(int ms, QObject *context, std::function<void()> action)> later;
    int completedRowMs = 2000;     // how long a finished row stays
    int progressIntervalMs = 1000; // at most one accepted progress report per upload in this time
    int addressLifetimeMs = 300000;
    int transferTimeoutMs = 60000; // without progress; not a limit on the whole transfer
    // Asks for a server's upload address; none: the API server's.
    std::function<QCoro::Task<QString>(QString serverId)> addressSource;
};

// The process-wide upload queue: sends one file at a time, across every server, as a multipart POST streamed
// from disk to the server's upload address, and keeps the rows of the upload list current.
class FileUploadService : public QObject, public FileUploadQueue {
    Q_OBJECT
public:
    FileUploadService(ApiService &api, UploadingFilesNotifier &rows, FileUploadOptions options = {},
                      QObject *parent = nullptr);
    ~FileUploadService() override;

    QCoro::Task<> uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                              std::function<void()> onDone) override;
    void cancelUpload(const QString &uploadId) override;
    void cancelAllUploads() override;
    void retryUpload(const QString &uploadId) override;

    bool isProcessing() const { return m_processing; }
    const QList<UploadTask> &queue() const { return m_queue; }
    // The HTTP client's send progress of the running upload `uploadId`.
    void reportProgress(const QString &uploadId, qint64 sent, qint64 total);

private:
    QCoro::Task<> processQueue();
    QCoro::Task<> upload(quint64 serial, quint64 generation);
    QCoro::Task<QString> uploadAddress(QString serverId);
    void endRun(quint64 generation);
    UploadTask *find(quint64 serial);
    bool isCancelled(quint64 serial);
    // `reason` goes to the log; the toast names the file and the row shows `shown`.
    void fail(quint64 serial, bool runCallbacks, const QString &reason, const QString &shown);
    void succeed(quint64 serial);
    void endCancelled(quint64 serial);
    void forget(const QString &uploadId);
    void runCallbacks(const QString &uploadId);
    void removeLater(quint64 serial);
    qint64 now() const;

    ApiService &m_api;
    UploadingFilesNotifier &m_rows;
    FileUploadOptions m_options;
    QNetworkAccessManager m_network;
    QList<UploadTask> m_queue;
    quint64 m_nextSerial = 1;
    bool m_processing = false;
    // A run whose generation is no longer the current one was cancelled: it ends without touching the flag.
    quint64 m_generation = 0;
    QHash<QString, qint64> m_lastReport;
    QHash<QString, UploadStats> m_stats;
    QHash<QString, QList<std::function<void()>>> m_callbacks;
    struct CachedAddress {
        QString serverId;
        QString address;
        qint64 expiresMs = 0;
    };
    std::optional<CachedAddress> m_address;
    TaskScope m_tasks;
};

} // namespace kivo
