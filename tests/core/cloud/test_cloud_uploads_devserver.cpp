#include "core/services/log_capture.h"
#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/cloud/servers_api.h"
#include "services/cloud_server/file_upload_service.h"
#include "services/cloud_server/uploading_files_notifier.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <qcoro/qcoronetworkreply.h>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

QCoro::Task<QByteArray> download(QNetworkAccessManager *network, QUrl url) {
    QNetworkReply *reply = network->get(QNetworkRequest(url));
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    co_return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray("<missing>");
}

} // namespace

// Batches of picked files and of a folder's files uploaded to a demo server of the development server, each
// read back from the server's file address.
class TestCloudUploadsDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    std::unique_ptr<DevServerAccount> demo;
    QString serverId;
    QString fileOrigin; // the server's file address up to its capability
    QNetworkAccessManager network;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        const QString origin = devServer.start();
        QVERIFY(!origin.isEmpty());
        demo = std::make_unique<DevServerAccount>(origin + "/api");
        for (const CloudServerPtr &s : await(ServersApi(demo->api).getMyServers()))
            if (serverId.isEmpty() && s->state == QLatin1String("normal"))
                serverId = s->id;
        QVERIFY(!serverId.isEmpty());
        const QString upload = await(ServersApi(demo->api).getUploadFileUrl(serverId));
        fileOrigin = QString(upload).replace("/upload/", "/files/");
    }
    void cleanupTestCase() { devServer.stop(); }

    void everyFileOfABatchArrivesWhole_data() {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("five picked files") << "/" << QStringList{"a.bin", "b.bin", "c.bin", "d.bin", "e.bin"};
        QTest::newRow("a folder of five files")
            << "/" << QStringList{"pack/1.bin", "pack/2.bin", "pack/sub/3.bin", "pack/sub/4.bin", "pack/5.bin"};
    }
    void everyFileOfABatchArrivesWhole() {
        QFETCH(QString, directory);
        QFETCH(QStringList, names);
        QTemporaryDir folder;
        UploadingFilesNotifier rows;
        FileUploadOptions options;
        // Finished rows stay, so the test reads every task's end.
        options.later = [](int, QObject *, std::function<void()>) {};
        FileUploadService uploads(demo->api, rows, options);
        QList<LocalUploadFile> files;
        QHash<QString, QByteArray> contents;
        for (int i = 0; i < names.size(); ++i) {
            QByteArray content;
            for (int n = 0; n < 20000 * (i + 1); ++n)
                content.append(char((n * 31 + i * 7) & 0xff));
            const QString path = folder.filePath(QStringLiteral("local%1.bin").arg(i));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
            files.append({path, names.at(i), content.size()});
            contents.insert(names.at(i), content);
        }
        int done = 0;
        await(uploads.uploadFiles(serverId, directory, files, [&done] { ++done; }));
        QTRY_COMPARE(done, names.size());
        QTRY_VERIFY(!uploads.isProcessing());
        for (const UploadTask &task : uploads.queue())
            QCOMPARE(task.status, UploadTaskStatus::completed);
        for (const QString &name : std::as_const(names)) {
            const QUrl url(fileOrigin + directory + QString::fromLatin1(QUrl::toPercentEncoding(name, "/")));
            QVERIFY2(await(download(&network, url)) == contents.value(name), qPrintable(name));
        }
    }

    // Last: the server process is killed in the middle of an upload, which fails at once although the stall
    // timeout is an hour, with the toast, a log line and its row at the progress it had; once a server is
    // back, the next upload of the same queue goes through.
    void aServerKilledMidUploadFailsItAtOnce() {
        RecordingToasts toasts;
        LogCapture log;
        QTemporaryDir folder;
        UploadingFilesNotifier rows;
        FileUploadOptions options;
        options.progressIntervalMs = 0;
        options.transferTimeoutMs = 3600000;
        options.later = [](int, QObject *, std::function<void()>) {};
        // The account of whichever server runs now.
        options.addressSource = [this](QString id) { return ServersApi(demo->api).getUploadFileUrl(id); };
        FileUploadService uploads(demo->api, rows, options);
        const QString path = folder.filePath("big.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(512) * 1024 * 1024));
        f.close();
        int done = 0;
        await(uploads.uploadFiles(serverId, "/", {{path, "big.bin", qint64(512) * 1024 * 1024}}, [&done] { ++done; }));
        const QString upload = UploadTask::idOf(serverId, "/", "big.bin");
        QTRY_VERIFY(rows.row(upload) && rows.row(upload)->uploaded > 16 * 1024 * 1024);
        const UploadingFileInfo shown = *rows.row(upload);
        devServer.stop();
        QTRY_COMPARE(done, 1);
        const UploadingFileInfo failed = *rows.row(upload);
        QCOMPARE(failed.status, UploadTaskStatus::failed);
        QCOMPARE(toasts.texts(ToastType::error), QStringList{"上传失败: big.bin"});
        QVERIFY(LogCapture::contains("Upload of big.bin failed"));
        QVERIFY(failed.uploaded >= shown.uploaded && failed.uploaded < qint64(512) * 1024 * 1024);
        QCOMPARE(failed.total, shown.total);
        QTRY_VERIFY(!uploads.isProcessing());

        const QString origin = devServer.start();
        QVERIFY(!origin.isEmpty());
        demo = std::make_unique<DevServerAccount>(origin + "/api");
        serverId.clear();
        for (const CloudServerPtr &s : await(ServersApi(demo->api).getMyServers()))
            if (serverId.isEmpty() && s->state == QLatin1String("normal"))
                serverId = s->id;
        const QString small = folder.filePath("next.bin");
        QFile n(small);
        QVERIFY(n.open(QIODevice::WriteOnly));
        n.write("next");
        n.close();
        await(uploads.uploadFiles(serverId, "/", {{small, "next.bin", 4}}, [&done] { ++done; }));
        QTRY_COMPARE(done, 2);
        QCOMPARE(rows.row(UploadTask::idOf(serverId, "/", "next.bin"))->status, UploadTaskStatus::completed);
    }
};

KIVO_TEST(TestCloudUploadsDevServer)
#include "test_cloud_uploads_devserver.moc"
