#include "api_test_bed.h"
#include "core/services/log_capture.h"
#include "generous_waits.h"
#include "test_gate.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/cloud_server/file_upload_service.h"
#include "services/cloud_server/upload_stats.h"
#include "services/cloud_server/uploading_files_notifier.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

struct Delayed {
    int ms;
    std::function<void()> action;
};

} // namespace

// The upload queue against the fake API server, which also receives the uploads.
class TestFileUploadService : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<UploadingFilesNotifier> rows;
    std::unique_ptr<FileUploadService> uploads;
    std::unique_ptr<QTemporaryDir> folder;
    qint64 clock = 1000000;
    QList<Delayed> delayed;
    QStringList received;    // "serverId|directory|name" per upload POST
    bool overlapped = false; // an upload arrived while another task was still sending
    QHash<QString, Gate *> addressGates;

    void build(bool gatedAddresses = false, std::optional<int> transferTimeoutMs = std::nullopt,
               std::optional<int> progressIntervalMs = std::nullopt) {
        FileUploadOptions options;
        if (transferTimeoutMs)
            options.transferTimeoutMs = *transferTimeoutMs;
        if (progressIntervalMs)
            options.progressIntervalMs = *progressIntervalMs;
        options.nowMs = [this] { return clock; };
        options.later = [this](int ms, QObject *, std::function<void()> action) { delayed.append({ms, action}); };
        if (gatedAddresses)
            options.addressSource = [this](QString serverId) -> QCoro::Task<QString> {
                Gate *gate = addressGates.value(serverId);
                if (gate)
                    co_await gate->wait();
                co_return server->origin() + "/upload/" + serverId;
            };
        uploads = std::make_unique<FileUploadService>(*api, *rows, options);
    }

    LocalUploadFile file(const QString &name, const QByteArray &content = "hello") {
        const QString path = folder->filePath(QString(name).replace('/', '_'));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return {path, name, content.size()};
    }

    QString id(const QString &serverId, const QString &dir, const QString &name) {
        return UploadTask::idOf(serverId, dir, name);
    }

    void queue(const QString &serverId, const QString &dir, QList<LocalUploadFile> files, int *done = nullptr) {
        await(uploads->uploadFiles(serverId, dir, files, [done] {
            if (done)
                ++*done;
        }));
    }

    void serveAddress(const QString &serverId, const QString &query = {}) {
        server->setHandler("GET", "/servers/files/getUploadFile/" + serverId, [this, serverId, query](const auto &) {
            return FakeReply::ok(server->origin() + "/upload/" + serverId + query);
        });
    }

    int uploadingCount() const {
        int n = 0;
        for (const UploadTask &task : uploads->queue())
            n += task.status == UploadTaskStatus::uploading;
        return n;
    }

private slots:
    void init() {
        QVERIFY(startApi());
        rows = std::make_unique<UploadingFilesNotifier>();
        folder = std::make_unique<QTemporaryDir>();
        clock = 1000000;
        delayed.clear();
        received.clear();
        overlapped = false;
        server->setHandler("POST", "/upload/*", [this](const RecordedRequest &request) {
            overlapped |= uploadingCount() != 1;
            const QString body = QString::fromUtf8(request.body);
            const QString name = body.section("name=\"name\"", 1).section("\r\n\r\n", 1).section("\r\n", 0, 0);
            received.append(request.path.section('/', 2, 2) + "|" +
                            request.query.queryItemValue("directory", QUrl::FullyDecoded) + "|" + name);
            return FakeReply::raw("ok");
        });
    }
    void cleanup() {
        // Runs still held end before the queue goes.
        for (Gate *gate : std::as_const(addressGates))
            gate->release();
        QCoreApplication::processEvents();
        uploads.reset();
        rows.reset();
        folder.reset();
        qDeleteAll(addressGates);
        addressGates.clear();
        stopApi();
    }

    void speedSmoothing_data() {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<qint64>>("bytes");
        QTest::addColumn<QList<qint64>>("speeds");
        QTest::newRow("1000, 4000, 1001 measured")
            << QList<qint64>{1000, 2000, 3000} << QList<qint64>{1000, 5000, 6001} << QList<qint64>{1000, 2000, 1667};
        QTest::newRow("under 100 ms keeps")
            << QList<qint64>{1000, 1050} << QList<qint64>{1000, 9000} << QList<qint64>{1000, 1000};
        QTest::newRow("no new bytes keeps")
            << QList<qint64>{1000, 2000} << QList<qint64>{1000, 1000} << QList<qint64>{1000, 1000};
        QTest::newRow("halves round away") << QList<qint64>{2000} << QList<qint64>{3} << QList<qint64>{2};
    }
    void speedSmoothing() {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qint64>, bytes);
        QFETCH(QList<qint64>, speeds);
        UploadStats stats;
        for (qsizetype i = 0; i < times.size(); ++i)
            QCOMPARE(stats.measure(times[i], bytes[i]), speeds[i]);
    }

    void oneUploadAtATimeAcrossServers() {
        build();
        serveAddress("s1");
        serveAddress("s2", "?token=abc");
        int done = 0;
        queue("s1", "/world/", {file("a.txt"), file("b.txt")}, &done);
        queue("s2", "/my world/a&b+c#d=e/", {file("c.txt")}, &done);
        QTRY_COMPARE(done, 3);
        QVERIFY(!overlapped);
        QCOMPARE(received, (QStringList{"s1|/world/|a.txt", "s1|/world/|b.txt", "s2|/my world/a&b+c#d=e/|c.txt"}));
        const auto last = server->requests().last();
        QCOMPARE(last.query.queryItemValue("token"), QStringLiteral("abc"));
        // The address of s1 served both of its files; s2 asked for its own.
        QCOMPARE(server->requestCount("/servers/files/getUploadFile/s1"), 1);
        QCOMPARE(server->requestCount("/servers/files/getUploadFile/s2"), 1);
        const QByteArray raw = last.fullPath.toUtf8() + "?" + last.query.toString(QUrl::FullyEncoded).toUtf8();
        QVERIFY2(raw.contains("directory=%2Fmy%20world%2Fa%26b%2Bc%23d%3De%2F"), raw.constData());
        QVERIFY(!uploads->isProcessing());
    }

    void skippedOnlyForTheSameServerFolderAndName() {
        build(true);
        addressGates.insert("s1", new Gate);
        int done = 0;
        queue("s1", "/", {file("config.yml"), file("config.yml")}, &done);
        queue("s1", "/", {file("config.yml")}, &done);
        queue("s1", "/plugins/", {file("config.yml")}, &done);
        queue("s2", "/", {file("config.yml")}, &done);
        QCOMPARE(uploads->queue().size(), 3);
        QCOMPARE(rows->uploadingFiles().size(), 3);
        QVERIFY(rows->isQueued(id("s1", "/", "config.yml")));
        addressGates["s1"]->release();
        QTRY_COMPARE(done, 3);
        QCOMPARE(received, (QStringList{"s1|/|config.yml", "s1|/plugins/|config.yml", "s2|/|config.yml"}));
    }

    void progressChangesTheRowAtMostOnceASecond() {
        build(true);
        addressGates.insert("s1", new Gate);
        queue("s1", "/", {file("big.bin")});
        QCOMPARE(uploadingCount(), 1);
        const QString upload = id("s1", "/", "big.bin");
        QList<qint64> shown;
        for (int i = 1; i <= 10; ++i) {
            clock += 200;
            uploads->reportProgress(upload, i * 100, 1000);
            const qint64 now = rows->row(upload)->uploaded;
            if (shown.isEmpty() || shown.last() != now)
                shown.append(now);
        }
        QCOMPARE(shown, (QList<qint64>{100, 600}));
        QCOMPARE(rows->row(upload)->progress, 0.6);
        uploads->cancelAllUploads();
    }

    void finishedRows() {
        build();
        serveAddress("s1");
        int done = 0;
        int rowsAtCallback = -1;
        await(uploads->uploadFiles("s1", "/", {file("empty.txt", QByteArray())}, [&] {
            ++done;
            rowsAtCallback = int(rows->uploadingFiles().size());
        }));
        QTRY_COMPARE(done, 1);
        QCOMPARE(rowsAtCallback, 1);
        const UploadingFileInfo *row = rows->row(id("s1", "/", "empty.txt"));
        QVERIFY(row);
        QCOMPARE(row->uploaded, 0);
        QCOMPARE(row->total, 0);
        QCOMPARE(row->progress, 0.0);
        QCOMPARE(row->status, UploadTaskStatus::completed);
        QCOMPARE(delayed.size(), 1);
        QCOMPARE(delayed[0].ms, 2000);
        delayed[0].action();
        QVERIFY(rows->uploadingFiles().isEmpty());
        QVERIFY(uploads->queue().isEmpty());
    }

    // A failed row says why and, when the file can be sent again, takes a retry that goes through once the
    // server answers, running the callback again.
    void failures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("callbacks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("HTTP 500") << "500" << 1 << "服务器拒绝了上传 (HTTP 500)";
        QTest::newRow("address not http(s)") << "ftp" << 1 << "上传地址无效";
        QTest::newRow("address refused") << "refused" << 1 << "无法获取上传地址";
        QTest::newRow("no local path") << "nopath" << 0 << "没有本地文件";
    }
    void failures() {
        QFETCH(QString, kind);
        QFETCH(int, callbacks);
        QFETCH(QString, shown);
        build();
        serveAddress("s1");
        if (kind == "500")
            server->setReply("POST", "/upload/*", FakeReply::raw("boom", 500));
        if (kind == "ftp")
            server->setReply("GET", "/servers/files/getUploadFile/s1", FakeReply::ok("ftp://127.0.0.1/up"));
        if (kind == "refused")
            server->setReply("GET", "/servers/files/getUploadFile/s1", FakeReply::fail(500, "不可用"));
        LocalUploadFile f = file("a.txt");
        if (kind == "nopath")
            f.path.reset();
        int done = 0;
        queue("s1", "/", {f}, &done);
        QTRY_VERIFY(!uploads->isProcessing());
        QCOMPARE(done, callbacks);
        QVERIFY(toasts->texts(ToastType::error).contains("上传失败: a.txt"));
        const QString upload = id("s1", "/", "a.txt");
        QCOMPARE(rows->row(upload)->status, UploadTaskStatus::failed);
        QCOMPARE(rows->row(upload)->error, shown);
        QCOMPARE(rows->row(upload)->speed, 0);
        const bool retries = kind != "nopath";
        QCOMPARE(rows->row(upload)->canRetry, retries);
        server->setReply("GET", "/servers/files/getUploadFile/s1", FakeReply::ok(server->origin() + "/upload/s1"));
        server->setHandler("POST", "/upload/*", [](const RecordedRequest &) { return FakeReply::raw("ok"); });
        uploads->retryUpload(upload);
        if (retries) {
            QTRY_COMPARE(done, callbacks + 1);
            QCOMPARE(rows->row(upload)->status, UploadTaskStatus::completed);
            QVERIFY(rows->row(upload)->error.isEmpty());
        } else {
            QCOMPARE(rows->row(upload)->status, UploadTaskStatus::failed);
            QVERIFY(!uploads->isProcessing());
        }
        const int before = done;
        // Closed, the same file can be queued again.
        uploads->cancelUpload(upload);
        QVERIFY(!rows->row(upload));
        queue("s1", "/", {file("a.txt")}, &done);
        QTRY_COMPARE(done, before + 1);
    }

    // A connection that breaks in the middle of an upload fails it at once, whatever the server does next:
    // the stall timeout, an hour here, is only for a server that stops answering.
    void aBrokenConnectionMidUploadFailsAtOnce_data() {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("stillListening");
        QTest::newRow("reset, server gone") << true << false;
        QTest::newRow("closed, server gone") << false << false;
        QTest::newRow("reset, a new connection accepted and never read") << true << true;
        QTest::newRow("closed, a new connection accepted and never read") << false << true;
    }
    void aBrokenConnectionMidUploadFailsAtOnce() {
        QFETCH(bool, reset);
        QFETCH(bool, stillListening);
        build(false, 3600000);
        QTcpServer upload;
        QVERIFY(upload.listen(QHostAddress::LocalHost, 0));
        qint64 arrived = 0;
        int connections = 0;
        QObject alive; // the connection ends before what it captures
        connect(&upload, &QTcpServer::newConnection, &alive, [&] {
            while (QTcpSocket *socket = upload.nextPendingConnection()) {
                // Later connections are held open and never read, as a server that hangs would.
                if (++connections > 1)
                    continue;
                connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                    arrived += socket->readAll().size();
                    if (arrived < 256 * 1024 || socket->state() != QAbstractSocket::ConnectedState)
                        return;
                    if (!stillListening)
                        upload.close();
                    if (reset)
                        socket->abort();
                    else
                        socket->disconnectFromHost();
                });
            }
        });
        const QString address = QStringLiteral("http://127.0.0.1:%1/upload").arg(upload.serverPort());
        server->setHandler("GET", "/servers/files/getUploadFile/s1",
                           [address](const RecordedRequest &) { return FakeReply::ok(address); });
        int done = 0;
        queue("s1", "/", {file("big.bin", QByteArray(16 * 1024 * 1024, 'x'))}, &done);
        QTRY_COMPARE(done, 1);
        QCOMPARE(rows->row(id("s1", "/", "big.bin"))->status, UploadTaskStatus::failed);
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"上传失败: big.bin"});
        QTRY_VERIFY(!uploads->isProcessing());
    }

    // However an upload's transfer ends without an answer, its row fails with the toast and a log line within
    // the stall timeout, keeping the progress it last showed, and the queue goes on: the next upload works.
    void everyEndWithoutAnAnswerFailsTheRow_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("reset mid-body") << "reset";
        QTest::newRow("closed mid-body") << "close";
        QTest::newRow("body read whole, no answer") << "silence";
        QTest::newRow("connection held, nothing read") << "unread";
        QTest::newRow("answer headers, then silence") << "half answer";
        QTest::newRow("the reply destroyed") << "destroyed";
    }
    void everyEndWithoutAnAnswerFailsTheRow() {
        QFETCH(QString, end);
        LogCapture log;
        // Long enough that the next upload, one small exchange, never meets it; it ends only the stalls here.
        // Every progress report reaches the row.
        build(false, 2000, 0);
        QTcpServer upload;
        QVERIFY(upload.listen(QHostAddress::LocalHost, 0));
        constexpr qint64 kSize = 16 * 1024 * 1024;
        qint64 arrived = 0;
        bool ended = false;
        QObject alive; // the connection ends before what it captures
        connect(&upload, &QTcpServer::newConnection, &alive, [&] {
            while (QTcpSocket *socket = upload.nextPendingConnection()) {
                // A peer that hangs: the connection stays open and the body fills the buffers between.
                if (end == "unread") {
                    socket->setReadBufferSize(1);
                    arrived = kSize;
                    continue;
                }
                connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                    arrived += socket->readAll().size();
                    if (ended || arrived < (end == "silence" || end == "half answer" ? kSize : 256 * 1024))
                        return;
                    ended = true;
                    if (end == "reset")
                        socket->abort();
                    else if (end == "close")
                        socket->disconnectFromHost();
                    else if (end == "half answer")
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
                });
            }
        });
        const QString address = QStringLiteral("http://127.0.0.1:%1/upload").arg(upload.serverPort());
        server->setHandler("GET", "/servers/files/getUploadFile/s1",
                           [address](const RecordedRequest &) { return FakeReply::ok(address); });
        int done = 0;
        const QString rowId = id("s1", "/", "big.bin");
        // The row each time it changed, once the upload ran; the watch ends with this test.
        QList<UploadingFileInfo> seen;
        QObject watch;
        connect(rows.get(), &UploadingFilesNotifier::changed, &watch, [&] {
            if (const UploadingFileInfo *row = rows->row(rowId); row && row->status != UploadTaskStatus::pending)
                seen.append(*row);
        });
        queue("s1", "/", {file("big.bin", QByteArray(kSize, 'x'))}, &done);
        if (end == "destroyed") {
            QTRY_VERIFY(arrived >= 256 * 1024);
            QVERIFY(uploads->queue().value(0).request);
            delete uploads->queue().value(0).request.data();
        }
        QTRY_COMPARE(done, 1);
        QCOMPARE(rows->row(rowId)->status, UploadTaskStatus::failed);
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"上传失败: big.bin"});
        QVERIFY(LogCapture::contains("Upload of big.bin failed"));
        QTRY_VERIFY(!seen.isEmpty() && seen.last().status == UploadTaskStatus::failed);
        QVERIFY(!seen.last().error.isEmpty());
        QVERIFY(seen.last().canRetry);
        // Never back, never to another total: the failed row shows how far the upload got.
        while (!seen.isEmpty() && seen.first().uploaded == 0)
            seen.removeFirst();
        QVERIFY(seen.size() >= 2);
        for (qsizetype i = 1; i < seen.size(); ++i) {
            QVERIFY2(seen[i].uploaded >= seen[i - 1].uploaded, qPrintable(QString::number(i)));
            QCOMPARE(seen[i].total, seen.first().total);
        }
        QTRY_VERIFY(!uploads->isProcessing());

        serveAddress("s1");
        queue("s1", "/", {file("next.bin")}, &done);
        QTRY_COMPARE(done, 2);
        QCOMPARE(rows->row(id("s1", "/", "next.bin"))->status, UploadTaskStatus::completed);
        QCOMPARE(received, QStringList{"s1|/|next.bin"});
        QCOMPARE(toasts->texts(ToastType::error).size(), 1);
    }

    void closingARunningRowStartsTheNext() {
        build();
        serveAddress("s1");
        server->setHandler("POST", "/upload/*", [this](const RecordedRequest &request) {
            received.append(QString::fromUtf8(request.body).contains("held.bin") ? "held" : "next");
            return received.last() == "held" ? FakeReply::silence() : FakeReply::raw("ok");
        });
        int done = 0;
        queue("s1", "/", {file("held.bin"), file("next.bin")}, &done);
        QTRY_COMPARE(received, QStringList{"held"});
        uploads->cancelUpload(id("s1", "/", "held.bin"));
        QVERIFY(!rows->row(id("s1", "/", "held.bin")));
        QTRY_COMPARE(done, 1);
        QCOMPARE(received, (QStringList{"held", "next"}));
        QVERIFY(toasts->texts(ToastType::error).isEmpty());
    }

    void cancelAllEndsTheWaitingRunForGood() {
        build(true);
        addressGates.insert("s1", new Gate);
        addressGates.insert("s2", new Gate);
        int done = 0;
        queue("s1", "/", {file("a.txt")}, &done);
        QCOMPARE(addressGates["s1"]->calls, 1);
        uploads->cancelAllUploads();
        QVERIFY(rows->uploadingFiles().isEmpty());
        queue("s2", "/", {file("b.txt"), file("c.txt")}, &done);
        QCOMPARE(addressGates["s2"]->calls, 1);
        // The cancelled run ends now; it must neither clear the flag nor start a run of its own.
        addressGates["s1"]->release();
        QCoreApplication::processEvents();
        QVERIFY(uploads->isProcessing());
        QCOMPARE(uploadingCount(), 1);
        addressGates["s2"]->release();
        QTRY_COMPARE(done, 2);
        QVERIFY(!overlapped);
        QCOMPARE(received, (QStringList{"s2|/|b.txt", "s2|/|c.txt"}));
        QTRY_VERIFY(!uploads->isProcessing());
    }
};

KIVO_TEST(TestFileUploadService)
#include "test_file_upload_service.moc"
