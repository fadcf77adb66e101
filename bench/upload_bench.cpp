// Upload queue: a 1 GB file made in a temporary folder, sent through FileUploadService to a loopback receiver on
// its own thread that discards the bytes as they arrive. Reports how far the resident memory rises and the
// throughput.
#include "resident_memory.h"

#include "services/api_service.h"
#include "services/cloud_server/file_upload_service.h"
#include "services/cloud_server/uploading_files_notifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace kivo;

namespace {

constexpr qint64 kFileBytes = qint64(1024) * 1024 * 1024;

// Reads one request per connection, drops its body as it comes and answers 200 once all of it arrived.
class DiscardingReceiver : public QTcpServer {
public:
    DiscardingReceiver() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }

private:
    void serve(QTcpSocket *socket) {
        auto head = std::make_shared<QByteArray>();
        auto remaining = std::make_shared<qint64>(-1);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, head, remaining] {
            if (*remaining < 0) {
                head->append(socket->readAll());
                const qsizetype end = head->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                qint64 length = 0;
                for (const QByteArray &line : head->left(end).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                *remaining = length - (head->size() - end - 4);
                head->clear();
            } else {
                *remaining -= socket->skip(socket->bytesAvailable());
            }
            if (*remaining <= 0)
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        });
    }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("world-backup.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        const QByteArray block(4 * 1024 * 1024, 'k');
        for (qint64 written = 0; written < kFileBytes; written += block.size())
            file.write(block);
    }

    QThread receiverThread;
    receiverThread.start();
    auto *receiver = new DiscardingReceiver;
    receiver->moveToThread(&receiverThread);
    quint16 port = 0;
    QMetaObject::invokeMethod(
        receiver,
        [receiver, &port] {
            receiver->listen(QHostAddress::LocalHost);
            port = receiver->serverPort();
        },
        Qt::BlockingQueuedConnection);

    ApiService api(QStringLiteral("http://127.0.0.1:9/api"));
    UploadingFilesNotifier rows;
    FileUploadOptions options;
    options.addressSource = [port](QString) -> QCoro::Task<QString> {
        co_return QStringLiteral("http://127.0.0.1:%1/upload?token=bench").arg(port);
    };
    FileUploadService uploads(api, rows, options);

    const double before = residentMb();
    double peak = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentMb()); });
    sampler.start(20);
    bool done = false;
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(uploads.uploadFiles(QStringLiteral("bench"), QStringLiteral("/backups/"),
                                       {{path, QStringLiteral("world-backup.bin"), kFileBytes}}, [&] { done = true; }));
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const double seconds = timer.nsecsElapsed() / 1e9;
    peak = std::max(peak, residentMb());
    const bool failed =
        rows.uploadingFiles().isEmpty() || rows.uploadingFiles().first().status != UploadTaskStatus::completed;

    QMetaObject::invokeMethod(
        receiver, [receiver] { delete receiver; }, Qt::BlockingQueuedConnection);
    receiverThread.quit();
    receiverThread.wait();
    std::printf("upload of 1 GB: %s, %.2f s, %.0f MB/s; resident memory %.1f MB before, peak %.1f MB, rise %.1f MB "
                "(limit 20)\n",
                failed ? "FAILED" : "completed", seconds, 1024.0 / seconds, before, peak, peak - before);
    return !failed && peak - before < 20 ? 0 : 1;
}
