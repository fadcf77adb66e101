#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace kivo::dev::cloud {

class CloudFileStore;

// The servers' upload and file addresses on a loopback port of their own. An upload (a multipart POST of the
// parts "files" and "name" with the query "directory") is written to disk as it arrives and a file is sent as it
// is read, so neither ever sits in memory whole. The address carries the server's capability instead of a
// sign-in, as the client sends none there.
class CloudFileTransferServer : public QObject {
    Q_OBJECT
public:
    explicit CloudFileTransferServer(CloudFileStore &store, QObject *parent = nullptr);
    ~CloudFileTransferServer() override;

    bool listen();
    QString origin() const; // http://127.0.0.1:port
    QString uploadUrl(const QString &serverId);
    // A file's address: shown by a picture, or (with `download`) saved under its name.
    QString fileUrl(const QString &serverId, const QString &path, bool download);

    // The most request bytes held in memory at once by any upload so far.
    qint64 largestBufferedBytes() const { return m_largestBuffered; }
    // The most bytes of a file being sent that waited on a socket at once.
    qint64 largestQueuedBytes() const { return m_largestQueued; }
    int activeTransfers() const { return static_cast<int>(m_transfers.size()); }

    static constexpr qint64 kChunkBytes = 64 * 1024;
    static constexpr qint64 kMaxHeadBytes = 16 * 1024;

signals:
    // An upload ended: stored under `path` (the file manager's path), or dropped with nothing left behind.
    void uploadEnded(const QString &path, bool stored);

private:
    struct Transfer;
    void onConnection();
    void onReadable(Transfer &transfer);
    void onClosed(QTcpSocket *socket);
    void startRequest(Transfer &transfer, const QByteArray &head, const QByteArray &rest);
    void startUpload(Transfer &transfer, const QByteArray &capability, const QByteArray &query, const QByteArray &head,
                     const QByteArray &body, bool lengthKnown);
    void feedUpload(Transfer &transfer, const QByteArray &bytes);
    void finishUpload(Transfer &transfer);
    void dropUpload(Transfer &transfer, int httpStatus, const QString &message);
    void startDownload(Transfer &transfer, const QByteArray &method, const QByteArray &capability,
                       const QByteArray &encodedPath, bool download);
    void pumpDownload(Transfer &transfer);
    void answer(Transfer &transfer, int httpStatus, int status, const QString &message);

    CloudFileStore &m_store;
    QTcpServer *m_tcp;
    std::map<QTcpSocket *, std::unique_ptr<Transfer>> m_transfers;
    qint64 m_largestBuffered = 0;
    qint64 m_largestQueued = 0;
};

} // namespace kivo::dev::cloud
