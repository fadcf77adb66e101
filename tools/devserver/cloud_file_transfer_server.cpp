#include "cloud_file_transfer_server.h"

#include "cloud_file_multipart_reader.h"
#include "cloud_file_store.h"
#include "fake_api_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <utility>

namespace kivo::dev::cloud {

namespace {
constexpr qsizetype kTransferMaxNameBytes = 4096;
// A request refused before its body was read gets its answer once the body is drained, up to this much: a
// client still sending does not read an early answer, and a close with unread bytes resets the connection.
constexpr qint64 kTransferMaxDrainBytes = 64 * 1024 * 1024;

QByteArray transferReason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Internal Server Error";
    }
}

QByteArray transferHeader(const QByteArray &head, const QByteArray &name) {
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
} // namespace

struct CloudFileTransferServer::Transfer {
    QTcpSocket *socket = nullptr;
    QByteArray head;
    bool started = false;
    bool answered = false;
    bool awaitsContinue = false;  // sends its body only after "100 Continue"
    QByteArray answerWhenDrained; // the answer held back until the body is read
    qint64 remaining = 0;         // bytes of the request's body still unread on the socket
    // An upload under way.
    QString serverId;
    QString directory;
    std::unique_ptr<CloudFileMultipartReader> reader;
    std::unique_ptr<QFile> staging;
    QString partName;
    bool inFile = false;
    bool hasFile = false;
    QString fileName;
    QByteArray nameValue;
    // A file being sent.
    std::unique_ptr<QFile> source;
};

CloudFileTransferServer::CloudFileTransferServer(CloudFileStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_tcp(new QTcpServer(this)) {
    connect(m_tcp, &QTcpServer::newConnection, this, &CloudFileTransferServer::onConnection);
}

CloudFileTransferServer::~CloudFileTransferServer() {
    for (auto &[socket, transfer] : m_transfers) {
        socket->disconnect(this);
        if (transfer->staging)
            transfer->staging->remove();
        socket->abort();
    }
}

bool CloudFileTransferServer::listen() { return m_tcp->listen(QHostAddress::LocalHost, 0); }

QString CloudFileTransferServer::origin() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_tcp->serverPort());
}

QString CloudFileTransferServer::uploadUrl(const QString &serverId) {
    return origin() + QStringLiteral("/upload/") + m_store.capabilityOf(serverId);
}

QString CloudFileTransferServer::fileUrl(const QString &serverId, const QString &path, bool download) {
    QStringList segments;
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return origin() + QStringLiteral("/files/") + m_store.capabilityOf(serverId) + QLatin1Char('/') +
           segments.join(QLatin1Char('/')) + (download ? QStringLiteral("?download=1") : QString());
}

void CloudFileTransferServer::onConnection() {
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        // Qt stops reading from the system once this much waits unread: the sender is held back, not buffered.
        socket->setReadBufferSize(4 * kChunkBytes);
        auto transfer = std::make_unique<Transfer>();
        transfer->socket = socket;
        Transfer &ref = *transfer;
        m_transfers.emplace(socket, std::move(transfer));
        connect(socket, &QTcpSocket::readyRead, this, [this, &ref] { onReadable(ref); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, &ref] { pumpDownload(ref); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onClosed(socket); });
        if (socket->bytesAvailable() > 0)
            onReadable(ref);
    }
}

void CloudFileTransferServer::onClosed(QTcpSocket *socket) {
    const auto it = m_transfers.find(socket);
    if (it == m_transfers.end())
        return;
    // A close can come from inside a handler still holding the transfer: it goes with its socket, later.
    std::shared_ptr<Transfer> transfer = std::move(it->second);
    m_transfers.erase(it);
    socket->disconnect(this);
    connect(socket, &QObject::destroyed, socket, [transfer] {});
    socket->deleteLater();
    // Cut off midway: the half-written file goes, nothing of it is in the server's folder.
    if (transfer->staging) {
        transfer->staging->remove();
        transfer->staging.reset();
        transfer->reader.reset();
        emit uploadEnded(QString(), false);
    }
}

void CloudFileTransferServer::onReadable(Transfer &transfer) {
    if (transfer.answered) {
        transfer.remaining -= transfer.socket->readAll().size();
        if (transfer.remaining <= 0 && !transfer.answerWhenDrained.isEmpty()) {
            transfer.socket->write(std::exchange(transfer.answerWhenDrained, QByteArray()));
            transfer.socket->disconnectFromHost();
        }
        return;
    }
    if (transfer.reader) {
        while (transfer.reader && transfer.remaining > 0 && transfer.socket->bytesAvailable() > 0) {
            const QByteArray chunk = transfer.socket->read(qMin(kChunkBytes, transfer.remaining));
            transfer.remaining -= chunk.size();
            feedUpload(transfer, chunk);
        }
        if (transfer.answered) // refused midway: what is left is drained
            onReadable(transfer);
        return;
    }
    if (transfer.started)
        return;
    transfer.head += transfer.socket->read(kMaxHeadBytes + 4 - transfer.head.size());
    const qsizetype end = transfer.head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (transfer.head.size() > kMaxHeadBytes)
            answer(transfer, 431, 400, QStringLiteral("请求头过长"));
        return;
    }
    transfer.started = true;
    const QByteArray rest = transfer.head.mid(end + 4);
    startRequest(transfer, transfer.head.left(end), rest);
    transfer.head.clear();
    if (transfer.reader || transfer.answered)
        onReadable(transfer);
}

void CloudFileTransferServer::startRequest(Transfer &transfer, const QByteArray &head, const QByteArray &rest) {
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() < 3) {
        answer(transfer, 400, 400, QStringLiteral("请求无效"));
        return;
    }
    const QByteArray method = requestLine[0].toUpper();
    const QByteArray target = requestLine[1];
    const qsizetype q = target.indexOf('?');
    const QByteArray path = q < 0 ? target : target.left(q);
    const QByteArray query = q < 0 ? QByteArray() : target.mid(q + 1);
    const QList<QByteArray> segments = path.split('/');
    bool lengthKnown = false;
    const qint64 length = qMax<qint64>(0, transferHeader(head, "content-length").toLongLong(&lengthKnown));
    const QByteArray body = rest.left(length);
    transfer.remaining = length - body.size();
    transfer.awaitsContinue = transferHeader(head, "expect").toLower() == "100-continue";
    // "/upload/<capability>" and "/files/<capability>/<path...>"
    if (segments.size() == 3 && segments[1] == "upload") {
        if (method != "POST")
            answer(transfer, 405, 405, QStringLiteral("请求方法无效"));
        else
            startUpload(transfer, segments[2], query, head, lengthKnown ? body : QByteArray(), lengthKnown);
        return;
    }
    if (segments.size() >= 4 && segments[1] == "files" && (method == "GET" || method == "HEAD")) {
        const QByteArray encodedPath = path.mid(QByteArray("/files/").size() + segments[2].size());
        startDownload(transfer, method, segments[2], encodedPath,
                      QUrlQuery(QString::fromLatin1(query)).hasQueryItem(QStringLiteral("download")));
        return;
    }
    answer(transfer, 404, 404, QStringLiteral("not found"));
}

void CloudFileTransferServer::startUpload(Transfer &transfer, const QByteArray &capability, const QByteArray &query,
                                          const QByteArray &head, const QByteArray &body, bool lengthKnown) {
    const auto serverId = m_store.serverOfCapability(QString::fromLatin1(capability));
    if (!serverId) {
        answer(transfer, 404, 404, QStringLiteral("上传地址无效"));
        return;
    }
    const QString directory =
        QUrlQuery(QString::fromLatin1(query)).queryItemValue(QStringLiteral("directory"), QUrl::FullyDecoded);
    if (!m_store.rootOf(*serverId).resolve(directory)) {
        answer(transfer, 400, 400, QStringLiteral("非法路径"));
        return;
    }
    if (!lengthKnown) {
        answer(transfer, 411, 400, QStringLiteral("缺少请求长度"));
        return;
    }
    const QByteArray boundary = CloudFileMultipartReader::boundaryOf(transferHeader(head, "content-type"));
    if (boundary.isEmpty()) {
        answer(transfer, 400, 400, QStringLiteral("请求格式无效"));
        return;
    }
    transfer.staging = std::make_unique<QFile>(m_store.newStagingPath());
    if (!transfer.staging->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        transfer.staging.reset();
        answer(transfer, 500, 500, QStringLiteral("无法写入文件"));
        return;
    }
    transfer.serverId = *serverId;
    transfer.directory = directory;
    transfer.reader = std::make_unique<CloudFileMultipartReader>(boundary);
    transfer.reader->onPartBegin = [&transfer](const CloudFileMultipartReader::PartHead &part) {
        transfer.partName = part.name;
        transfer.inFile = part.name == QStringLiteral("files") && !transfer.hasFile;
        if (transfer.inFile) {
            transfer.hasFile = true;
            transfer.fileName = part.fileName;
        }
        return true;
    };
    transfer.reader->onPartData = [&transfer](QByteArrayView bytes) {
        if (transfer.inFile)
            return transfer.staging->write(bytes.data(), bytes.size()) == bytes.size();
        if (transfer.partName == QStringLiteral("name")) {
            transfer.nameValue.append(bytes);
            return transfer.nameValue.size() <= kTransferMaxNameBytes;
        }
        return true;
    };
    transfer.reader->onPartEnd = [&transfer] {
        transfer.inFile = false;
        return true;
    };
    if (std::exchange(transfer.awaitsContinue, false))
        transfer.socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    feedUpload(transfer, body);
}

void CloudFileTransferServer::feedUpload(Transfer &transfer, const QByteArray &bytes) {
    const bool fed = transfer.reader->feed(bytes);
    m_largestBuffered = qMax(m_largestBuffered, transfer.reader->largestBuffered());
    if (!fed) {
        dropUpload(transfer, 400, QStringLiteral("上传数据无效"));
        return;
    }
    if (transfer.remaining <= 0)
        finishUpload(transfer);
}

void CloudFileTransferServer::finishUpload(Transfer &transfer) {
    if (!transfer.reader->isComplete() || !transfer.hasFile) {
        dropUpload(transfer, 400, QStringLiteral("上传数据不完整"));
        return;
    }
    QString name = QString::fromUtf8(transfer.nameValue).trimmed();
    if (name.isEmpty())
        name = transfer.fileName;
    while (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    const CloudFileRoot &root = m_store.rootOf(transfer.serverId);
    const auto target = name.isEmpty() ? std::nullopt : root.resolve(transfer.directory, name);
    if (!target || root.isRoot(*target) || QFileInfo(*target).isDir()) {
        dropUpload(transfer, 400, QStringLiteral("文件名无效"));
        return;
    }
    transfer.staging->close();
    QDir().mkpath(QFileInfo(*target).path());
    QFile::remove(*target);
    if (!transfer.staging->rename(*target)) {
        dropUpload(transfer, 500, QStringLiteral("无法写入文件"));
        return;
    }
    transfer.staging.reset();
    transfer.reader.reset();
    answer(transfer, 200, 200, QStringLiteral("上传成功"));
    emit uploadEnded(root.remotePath(*target), true);
}

void CloudFileTransferServer::dropUpload(Transfer &transfer, int httpStatus, const QString &message) {
    if (transfer.staging)
        transfer.staging->remove();
    transfer.staging.reset();
    transfer.reader.reset();
    answer(transfer, httpStatus, httpStatus, message);
    emit uploadEnded(QString(), false);
}

void CloudFileTransferServer::startDownload(Transfer &transfer, const QByteArray &method, const QByteArray &capability,
                                            const QByteArray &encodedPath, bool download) {
    const auto serverId = m_store.serverOfCapability(QString::fromLatin1(capability));
    const auto local =
        serverId ? m_store.rootOf(*serverId).resolve(QUrl::fromPercentEncoding(encodedPath)) : std::optional<QString>();
    if (!local || !QFileInfo(*local).isFile()) {
        answer(transfer, 404, 404, QStringLiteral("文件不存在"));
        return;
    }
    transfer.source = std::make_unique<QFile>(*local);
    if (!transfer.source->open(QIODevice::ReadOnly)) {
        transfer.source.reset();
        answer(transfer, 500, 500, QStringLiteral("无法读取文件"));
        return;
    }
    QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: " +
                     QMimeDatabase().mimeTypeForFile(*local, QMimeDatabase::MatchExtension).name().toLatin1() +
                     "\r\nContent-Length: " + QByteArray::number(transfer.source->size()) + "\r\n";
    if (download)
        out += "Content-Disposition: attachment; filename*=UTF-8''" +
               QUrl::toPercentEncoding(QFileInfo(*local).fileName()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    transfer.answered = true;
    transfer.socket->write(out);
    if (method == "HEAD")
        transfer.source.reset();
    pumpDownload(transfer);
}

// Keeps a few chunks queued on the socket and reads the next one as they drain.
void CloudFileTransferServer::pumpDownload(Transfer &transfer) {
    if (!transfer.answered)
        return;
    while (transfer.source && transfer.socket->bytesToWrite() < 4 * kChunkBytes) {
        const QByteArray chunk = transfer.source->read(kChunkBytes);
        if (chunk.isEmpty()) {
            transfer.source.reset();
            break;
        }
        transfer.socket->write(chunk);
        m_largestQueued = qMax(m_largestQueued, transfer.socket->bytesToWrite());
    }
    if (!transfer.source && transfer.socket->bytesToWrite() == 0)
        transfer.socket->disconnectFromHost();
}

void CloudFileTransferServer::answer(Transfer &transfer, int httpStatus, int status, const QString &message) {
    const QByteArray body = test::FakeReply::envelope(status, message).body;
    transfer.answered = true;
    const QByteArray out = "HTTP/1.1 " + QByteArray::number(httpStatus) + ' ' + transferReason(httpStatus) +
                           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                           "\r\nConnection: close\r\n\r\n" + body;
    if (transfer.remaining > 0 && transfer.remaining <= kTransferMaxDrainBytes && !transfer.awaitsContinue) {
        transfer.answerWhenDrained = out;
        return;
    }
    transfer.socket->write(out);
    transfer.socket->disconnectFromHost();
}

} // namespace kivo::dev::cloud
