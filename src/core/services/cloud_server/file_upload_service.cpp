#include "services/cloud_server/file_upload_service.h"

#include "api/cloud/servers_api.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/cloud_server/uploading_files_notifier.h"
#include "services/toasts.h"
#include "utils/wait_gate.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace kivo {

namespace {

const QString kFailedPrefix = QStringLiteral("上传失败: ");

// A quoted-string for the part's header: quotes and backslashes escaped, line breaks dropped.
QByteArray quotedFileName(const QString &name) {
    QByteArray out;
    for (const char c : name.toUtf8()) {
        if (c == '\r' || c == '\n')
            continue;
        if (c == '"' || c == '\\')
            out.append('\\');
        out.append(c);
    }
    return '"' + out + '"';
}

// What an upload's connection did so far.
struct ConnectionWatch {
    int sends = 0;
    bool broken = false;
    qint64 sent = 0;     // the most bytes sent so far
    qint64 received = 0; // the most bytes of the answer received so far
};

// What the member is told of a refused or failed request.
QString shownError(QNetworkReply::NetworkError error, int status) {
    if (status > 0 && (status < 200 || status > 299))
        return QStringLiteral("服务器拒绝了上传 (HTTP %1)").arg(status);
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("无法连接服务器");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("连接中断");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("服务器无响应");
    default:
        return QStringLiteral("网络错误 (%1)").arg(int(error));
    }
}

bool isWebAddress(const QString &address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

FileUploadService::FileUploadService(ApiService &api, UploadingFilesNotifier &rows, FileUploadOptions options,
                                     QObject *parent)
    : QObject(parent), m_api(api), m_rows(rows), m_options(std::move(options)) {
    if (!m_options.later)
        m_options.later = [](int ms, QObject *context, std::function<void()> action) {
            QTimer::singleShot(ms, context, std::move(action));
        };
}

FileUploadService::~FileUploadService() {
    // A run still waiting must not come back to a destroyed queue.
    ++m_generation;
    QList<QPointer<QNetworkReply>> running;
    for (const UploadTask &task : m_queue)
        running.append(task.request);
    m_queue.clear();
    for (const auto &reply : running)
        if (reply)
            reply->abort();
}

qint64 FileUploadService::now() const {
    return m_options.nowMs ? m_options.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

UploadTask *FileUploadService::find(quint64 serial) {
    for (UploadTask &task : m_queue)
        if (task.serial == serial)
            return &task;
    return nullptr;
}

bool FileUploadService::isCancelled(quint64 serial) {
    // Cancelling takes a task out of the queue at once.
    return !find(serial);
}

QCoro::Task<> FileUploadService::uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                                             std::function<void()> onDone) {
    QStringList appended;
    for (const LocalUploadFile &file : files) {
        const QString id = UploadTask::idOf(serverId, remoteFolder, file.name);
        const bool busy = std::any_of(m_queue.cbegin(), m_queue.cend(), [&](const UploadTask &t) {
            return t.id() == id && (t.status == UploadTaskStatus::pending || t.status == UploadTaskStatus::uploading);
        });
        if (busy || appended.contains(id))
            continue;
        // A finished upload of the same file gives way to the new one.
        m_queue.removeIf([&](const UploadTask &t) { return t.id() == id; });
        UploadTask task;
        task.serverId = serverId;
        task.directory = remoteFolder;
        task.file = file;
        task.serial = m_nextSerial++;
        m_queue.append(task);
        const UploadingFileInfo row{id, file.name, 0, 0, file.size, 0, UploadTaskStatus::pending};
        if (!m_rows.replace(row))
            m_rows.append(row);
        appended.append(id);
    }
    if (appended.isEmpty())
        co_return;
    for (const QString &id : appended) {
        m_callbacks[id].append(onDone);
        for (UploadTask &task : m_queue)
            if (task.id() == id)
                task.onDone.append(onDone);
    }
    m_rows.notify();
    if (!m_processing)
        m_tasks.start(processQueue());
    co_return;
}

QCoro::Task<> FileUploadService::processQueue() {
    if (m_processing || m_queue.isEmpty())
        co_return;
    m_processing = true;
    const quint64 generation = ++m_generation;
    QList<quint64> serials;
    for (const UploadTask &task : m_queue)
        if (task.status == UploadTaskStatus::pending)
            serials.append(task.serial);
    try {
        for (const quint64 serial : serials) {
            if (generation != m_generation)
                break;
            const UploadTask *task = find(serial);
            if (!task || task->status != UploadTaskStatus::pending)
                continue;
            co_await m_tasks.guard(upload(serial, generation));
        }
    } catch (...) {
        endRun(generation);
        throw;
    }
    endRun(generation);
}

void FileUploadService::endRun(quint64 generation) {
    // A cancelled run leaves the flag and the next run to whoever runs now.
    if (generation != m_generation)
        return;
    m_processing = false;
    const bool pending = std::any_of(m_queue.cbegin(), m_queue.cend(),
                                     [](const UploadTask &t) { return t.status == UploadTaskStatus::pending; });
    if (pending)
        m_tasks.start(processQueue());
    else
        m_address.reset();
}

QCoro::Task<QString> FileUploadService::uploadAddress(QString serverId) {
    if (m_address && m_address->serverId == serverId && now() <= m_address->expiresMs)
        // A copy: QCoro moves from an lvalue handed to co_return, which would empty the cache.
        co_return QString(m_address->address);
    auto request = m_options.addressSource ? m_options.addressSource(serverId)
                                           : cloud::ServersApi(m_api).getUploadFileUrl(serverId);
    const QString address = co_await m_tasks.guard(std::move(request));
    m_address = CachedAddress{serverId, address, now() + m_options.addressLifetimeMs};
    co_return address;
}

QCoro::Task<> FileUploadService::upload(quint64 serial, quint64 generation) {
    UploadTask *task = find(serial);
    task->status = UploadTaskStatus::uploading;
    const QString id = task->id();
    const QString serverId = task->serverId;
    const QString directory = task->directory;
    const LocalUploadFile file = task->file;
    m_stats.insert(id, UploadStats{now(), 0, 0});
    m_rows.setStatus(id, UploadTaskStatus::uploading);

    QString address;
    try {
        address = co_await m_tasks.guard(uploadAddress(serverId));
    } catch (const std::exception &e) {
        if (generation == m_generation && !isCancelled(serial))
            fail(serial, true, QStringLiteral("no upload address: ") + errorText(e),
                 QStringLiteral("无法获取上传地址"));
        co_return;
    }
    if (generation != m_generation || isCancelled(serial))
        co_return endCancelled(serial);
    if (!isWebAddress(address))
        co_return fail(serial, true, QStringLiteral("the upload address is not a web address"),
                       QStringLiteral("上传地址无效"));
    if (!file.path) {
        co_return fail(serial, false, QStringLiteral("no local file"), QStringLiteral("没有本地文件"));
    }
    auto *body = new QFile(*file.path);
    if (!body->open(QIODevice::ReadOnly)) {
        const QString reason = QStringLiteral("cannot read the file: ") + body->errorString();
        delete body;
        co_return fail(serial, true, reason, QStringLiteral("无法读取本地文件"));
    }
    const QString requestAddress =
        address + (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
        QStringLiteral("directory=") + QString::fromLatin1(QUrl::toPercentEncoding(directory));
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"files\"; filename=") +
                                                                      quotedFileName(QFileInfo(*file.path).fileName()));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    filePart.setBodyDevice(body);
    body->setParent(form);
    form->append(filePart);
    QHttpPart namePart;
    namePart.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"name\""));
    namePart.setBody(file.name.toUtf8());
    form->append(namePart);

    QNetworkRequest request{QUrl(requestAddress, QUrl::TolerantMode)};
    request.setTransferTimeout(m_options.transferTimeoutMs);
    QPointer<QNetworkReply> reply = m_network.post(request, form);
    form->setParent(reply);
    find(serial)->request = reply;
    // Qt sends a request again on a new connection when its connection breaks. An upload cut off midway has
    // failed: started over quietly it would hang on whatever answers the new connection until the stall
    // timeout, with its row frozen where the break came.
    const auto watch = std::make_shared<ConnectionWatch>();
    const auto breakOff = [watch, reply] {
        if (watch->broken || !reply)
            return;
        watch->broken = true;
        QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // Each time the request goes out; more than once only when a broken connection made Qt send it again.
    connect(reply, &QNetworkReply::requestSent, this, [watch, breakOff] {
        if (++watch->sends > 1)
            breakOff();
    });
    // However the transfer ends, the wait ends: the reply finishing, the reply going away unfinished (an
    // awaiter of its "finished" would never resume) or no new byte moving either way for the stall timeout.
    auto *end = new WaitGate(std::chrono::milliseconds(m_options.transferTimeoutMs));
    // Goes with this frame, also when the service's end ends the frame at the wait below.
    const std::unique_ptr<WaitGate, void (*)(WaitGate *)> endGoes(end, [](WaitGate *gate) { gate->deleteLater(); });
    connect(reply, &QNetworkReply::finished, end, &WaitGate::open);
    connect(reply, &QObject::destroyed, end, &WaitGate::expire);
    // Only bytes beyond the most sent so far are progress: a request started over counts again from nothing,
    // and a reply ending reports (0, 0). Neither moves the row or holds off the stall timeout.
    connect(reply, &QNetworkReply::uploadProgress, end,
            [this, id, watch, breakOff, end, reply](qint64 sent, qint64 total) {
                if (total < 1 || sent <= watch->sent) {
                    if (sent < watch->sent && reply && !reply->isFinished())
                        breakOff();
                    return;
                }
                watch->sent = sent;
                end->restart();
                reportProgress(id, sent, total);
            });
    connect(reply, &QNetworkReply::downloadProgress, end, [watch, end](qint64 received, qint64) {
        if (received <= watch->received)
            return;
        watch->received = received;
        end->restart();
    });
    auto ending = end->wait();
    const bool finished = co_await m_tasks.guard(std::move(ending));
    if (reply) {
        if (!finished)
            reply->abort();
        reply->deleteLater();
    }
    // Only the member cancels, and cancelling takes the task out first: an abort of a task still queued
    // (a stall, a broken connection) is a failure.
    if (isCancelled(serial))
        co_return endCancelled(serial);
    if (!finished && reply)
        co_return fail(serial, true, QStringLiteral("nothing moved for %1 ms").arg(m_options.transferTimeoutMs),
                       QStringLiteral("服务器无响应"));
    if (!reply || watch->broken)
        co_return fail(serial, true,
                       reply ? QStringLiteral("the connection broke midway") : QStringLiteral("the request went away"),
                       QStringLiteral("连接中断"));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Not the error text: Qt's names the address, and the address carries the server's upload capability.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        co_return fail(serial, true,
                       QStringLiteral("network error %1, HTTP status %2").arg(int(reply->error())).arg(status),
                       shownError(reply->error(), status));
    succeed(serial);
}

void FileUploadService::reportProgress(const QString &uploadId, qint64 sent, qint64 total) {
    const auto running = std::find_if(m_queue.cbegin(), m_queue.cend(), [&](const UploadTask &t) {
        return t.id() == uploadId && t.status == UploadTaskStatus::uploading;
    });
    if (running == m_queue.cend())
        return;
    const qint64 at = now();
    if (at - m_lastReport.value(uploadId, 0) < m_options.progressIntervalMs)
        return;
    m_lastReport.insert(uploadId, at);
    const auto stats = m_stats.find(uploadId);
    const qint64 speed = stats == m_stats.end() ? 0 : stats->measure(at, sent);
    const double progress = total < 1 ? 0.0 : std::clamp(static_cast<double>(sent) / total, 0.0, 1.0);
    m_rows.replace({uploadId, running->name(), progress, sent, total, speed, UploadTaskStatus::uploading});
}

void FileUploadService::succeed(quint64 serial) {
    UploadTask *task = find(serial);
    const QString id = task->id();
    const qint64 size = task->file.size;
    const auto stats = m_stats.find(id);
    const qint64 speed = stats == m_stats.end() ? 0 : stats->measure(now(), size);
    m_rows.replace({id, task->name(), size > 0 ? 1.0 : 0.0, size, size, speed, UploadTaskStatus::completed});
    task->status = UploadTaskStatus::completed;
    task->request = nullptr;
    m_stats.remove(id);
    runCallbacks(id);
    m_rows.notify();
    removeLater(serial);
}

void FileUploadService::removeLater(quint64 serial) {
    m_options.later(m_options.completedRowMs, this, [this, serial] {
        const UploadTask *task = find(serial);
        if (!task || task->status != UploadTaskStatus::completed)
            return;
        const QString id = task->id();
        m_queue.removeIf([serial](const UploadTask &t) { return t.serial == serial; });
        m_rows.removeFile(id);
    });
}

void FileUploadService::fail(quint64 serial, bool withCallbacks, const QString &reason, const QString &shown) {
    UploadTask *task = find(serial);
    if (!task)
        return;
    const QString id = task->id();
    qWarning().noquote() << "Upload of" << task->name() << "failed:" << reason;
    Toasts::showError(kFailedPrefix + task->name());
    task->status = UploadTaskStatus::failed;
    task->request = nullptr;
    // The row keeps how far the upload got; what moves no more shows no speed.
    UploadingFileInfo row{id, task->name(), 0, 0, task->file.size, 0, UploadTaskStatus::failed};
    if (const UploadingFileInfo *was = m_rows.row(id))
        row = *was;
    row.status = UploadTaskStatus::failed;
    row.speed = 0;
    row.error = shown;
    row.canRetry = task->file.path.has_value();
    if (!m_rows.replace(row))
        m_rows.append(row);
    if (withCallbacks)
        runCallbacks(id);
    else
        m_callbacks.remove(id);
    m_stats.remove(id);
    m_lastReport.remove(id);
}

void FileUploadService::endCancelled(quint64 serial) {
    const UploadTask *task = find(serial);
    if (!task)
        return; // already removed by whoever cancelled it
    const QString id = task->id();
    m_queue.removeIf([serial](const UploadTask &t) { return t.serial == serial; });
    forget(id);
    m_rows.removeFile(id);
}

void FileUploadService::forget(const QString &uploadId) {
    m_stats.remove(uploadId);
    m_lastReport.remove(uploadId);
    m_callbacks.remove(uploadId);
}

void FileUploadService::runCallbacks(const QString &uploadId) {
    const QList<std::function<void()>> callbacks = m_callbacks.take(uploadId);
    for (const auto &callback : callbacks)
        if (callback)
            callback();
}

void FileUploadService::cancelUpload(const QString &uploadId) {
    const auto it =
        std::find_if(m_queue.begin(), m_queue.end(), [&](const UploadTask &t) { return t.id() == uploadId; });
    if (it == m_queue.end())
        return;
    QPointer<QNetworkReply> running = it->request;
    const quint64 serial = it->serial;
    m_queue.removeIf([serial](const UploadTask &t) { return t.serial == serial; });
    forget(uploadId);
    m_rows.removeFile(uploadId);
    m_rows.notify();
    // Last: the aborted request's run resumes inside abort() and must find the queue as it now is.
    if (running)
        running->abort();
}

void FileUploadService::retryUpload(const QString &uploadId) {
    const auto it = std::find_if(m_queue.begin(), m_queue.end(), [&](const UploadTask &t) {
        return t.id() == uploadId && t.status == UploadTaskStatus::failed;
    });
    if (it == m_queue.end() || !it->file.path)
        return;
    it->status = UploadTaskStatus::pending;
    m_callbacks[uploadId] = it->onDone;
    const UploadingFileInfo row{uploadId, it->name(), 0, 0, it->file.size, 0, UploadTaskStatus::pending};
    if (!m_rows.replace(row))
        m_rows.append(row);
    if (!m_processing)
        m_tasks.start(processQueue());
}

void FileUploadService::cancelAllUploads() {
    m_processing = false;
    ++m_generation;
    QList<QPointer<QNetworkReply>> running;
    for (const UploadTask &task : m_queue) {
        if (task.request)
            running.append(task.request);
        m_rows.removeFile(task.id());
    }
    m_queue.clear();
    m_stats.clear();
    m_lastReport.clear();
    m_callbacks.clear();
    m_address.reset();
    m_rows.notify();
    for (const auto &reply : running)
        if (reply)
            reply->abort();
}

} // namespace kivo
