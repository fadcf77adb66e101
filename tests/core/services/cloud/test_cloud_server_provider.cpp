#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/cloud_server/cloud_server_provider.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"

#include "../log_capture.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>
#include <stdexcept>

using namespace kivo;
using namespace kivo::test;
using cloud::CloudServer;
using cloud::CloudServerPtr;

namespace {

// Expired servers: the list holds them without opening consoles.
CloudServerPtr expiredServer(const QString &id, const QString &name = {}) {
    return CloudServer::fromJson(QJsonObject{{"id", id}, {"name", name}, {"state", "expire"}});
}

QStringList serverIds(const QList<cloud::CloudServerConstPtr> &servers) {
    QStringList out;
    for (const auto &s : servers)
        out.append(s->id);
    return out;
}

class RecordingUploads : public FileUploadQueue {
public:
    QCoro::Task<> uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                              std::function<void()> onDone) override {
        if (fail)
            throw std::runtime_error("disk full");
        QStringList names;
        for (const auto &file : files)
            names.append(file.path.value_or(QString()));
        calls.append(serverId + "|" + remoteFolder + "|" + names.join(","));
        if (onDone)
            onDone();
        co_return;
    }
    void cancelUpload(const QString &uploadId) override { cancelled.append(uploadId); }
    void cancelAllUploads() override { ++cancelledAll; }

    QStringList calls;
    QStringList cancelled;
    int cancelledAll = 0;
    bool fail = false;
};

} // namespace

class TestCloudServerProvider : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<CloudServerWebSocketService> service;
    std::unique_ptr<CloudServerProvider> provider;

private slots:
    void init() {
        QVERIFY(startApi());
        service = std::make_unique<CloudServerWebSocketService>(*api);
        provider = std::make_unique<CloudServerProvider>();
        provider->attach(*service);
    }
    void cleanup() {
        provider.reset();
        service.reset();
        stopApi();
    }

    void listOperations() {
        QCOMPARE(provider->getServerById("a"), nullptr);
        auto a = expiredServer("a", "first");
        auto b = expiredServer("b");
        auto laterA = expiredServer("a", "later");
        QSignalSpy changed(provider.get(), &CloudServerProvider::changed);
        provider->setServers({a, b, laterA});
        // A repeated id keeps its first place and takes the later record; the records are the live objects.
        QCOMPARE(serverIds(provider->servers()), (QStringList{"a", "b"}));
        QCOMPARE(provider->getServerById("a"), laterA);
        QCOMPARE(provider->getServerById("b"), b);
        QCOMPARE(provider->getServerById("c"), nullptr);
        QTRY_COMPARE(changed.count(), 1);

        b->isAuthenticated = true;
        provider->disconnectAll();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(serverIds(provider->servers()), (QStringList{"a", "b"}));
        QVERIFY(!b->isAuthenticated);

        provider->setLoading(true);
        provider->setErrorMessage("加载失败");
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(provider->isLoading());
        QCOMPARE(provider->errorMessage(), QStringLiteral("加载失败"));

        provider->resetServers();
        QVERIFY(provider->servers().isEmpty());
        QCOMPARE(provider->getServerById("b"), nullptr);
        QVERIFY(!provider->isLoading());
        QVERIFY(provider->errorMessage().isEmpty());
        QTRY_COMPARE(changed.count(), 3);
    }

    void notificationsAreCoalescedPerTurn() {
        auto a = expiredServer("a");
        auto b = expiredServer("b");
        provider->setServers({a, b});
        QCoreApplication::processEvents();
        QSignalSpy changed(provider.get(), &CloudServerProvider::changed);
        QSignalSpy serverChanged(provider.get(), &CloudServerProvider::serverChanged);
        QSignalSpy listChanged(provider.get(), &CloudServerProvider::listChanged);
        for (int i = 0; i < 100; ++i)
            emit service->serverUpdated("a");
        provider->serverUpdated("b");
        provider->setLoading(true);
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(serverChanged.count(), 2);
        QCOMPARE(serverChanged.at(0).first().toString(), QStringLiteral("a"));
        QCOMPARE(serverChanged.at(1).first().toString(), QStringLiteral("b"));
        QCOMPARE(listChanged.count(), 1);
        // The next turn notifies again; a record's own update leaves the list alone.
        provider->serverUpdated("a");
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(serverChanged.count(), 3);
        QCOMPARE(listChanged.count(), 1);
        // An update that names no record may be any of them.
        provider->serverUpdated();
        QTRY_COMPARE(changed.count(), 3);
        QCOMPARE(serverChanged.count(), 3);
        QCOMPARE(listChanged.count(), 2);
    }

    // A launch setting the server took is written to the live record and notified; the rest stay; an id
    // not listed changes nothing.
    void launchSettingsAreWrittenAndNotified() {
        auto a = expiredServer("a");
        a->autoRenew = 1;
        a->image = "old";
        provider->setServers({a});
        QCoreApplication::processEvents();
        QSignalSpy serverChanged(provider.get(), &CloudServerProvider::serverChanged);
        provider->updateLaunchSettings("a", {.name = QStringLiteral("新名字")});
        QTRY_COMPARE(serverChanged.count(), 1);
        QCOMPARE(serverChanged.at(0).first().toString(), QStringLiteral("a"));
        QCOMPARE(provider->getServerById("a")->name, QStringLiteral("新名字"));
        QCOMPARE(provider->getServerById("a")->autoRenew, 1);
        QCOMPARE(provider->getServerById("a")->image, QStringLiteral("old"));
        provider->updateLaunchSettings("a", {.autoRenew = 0, .image = QStringLiteral("java17")});
        QTRY_COMPARE(serverChanged.count(), 2);
        QCOMPARE(provider->getServerById("a")->autoRenew, 0);
        QCOMPARE(provider->getServerById("a")->image, QStringLiteral("java17"));
        provider->updateLaunchSettings("missing", {.name = QStringLiteral("x")});
        QCoreApplication::processEvents();
        QCOMPARE(serverChanged.count(), 2);
        QCOMPARE(provider->getServerById("missing"), nullptr);
    }

    void uploadsGoThroughTheQueue() {
        QSignalSpy changed(provider.get(), &CloudServerProvider::changed);
        // The stand-in queues nothing and completes.
        int done = 0;
        await(provider->uploadFiles("a", "/plugins", {{"/tmp/x.jar", "x.jar", 1}}, [&] { ++done; }));
        QCOMPARE(done, 0);

        RecordingUploads uploads;
        provider->setUploadQueue(&uploads);
        await(provider->uploadFiles("a", "/plugins", {{"/tmp/x.jar", "x.jar", 1}, {"/tmp/y.jar", "y.jar", 1}},
                                    [&] { ++done; }));
        QCOMPARE(uploads.calls, QStringList{"a|/plugins|/tmp/x.jar,/tmp/y.jar"});
        QCOMPARE(done, 1);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);

        provider->cancelFileUpload("unknown.jar");
        QCOMPARE(uploads.cancelled, QStringList{"unknown.jar"});
        QTRY_COMPARE(changed.count(), 1);
        provider->cancelAllFileUploads();
        QCOMPARE(uploads.cancelledAll, 1);
        QTRY_COMPARE(changed.count(), 2);

        LogCapture log;
        uploads.fail = true;
        QCOMPARE(awaitFailure(provider->uploadFiles("a", "/", {{"/tmp/z", "z", 1}}, {})), QStringLiteral("disk full"));
        QVERIFY(LogCapture::contains("Error uploading files: disk full"));
        provider->setUploadQueue(nullptr);
    }
};

KIVO_TEST(TestCloudServerProvider)
#include "test_cloud_server_provider.moc"
