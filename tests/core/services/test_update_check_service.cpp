#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/api_service.h"
#include "services/update_check_service.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestUpdateCheckService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    FakeSession session;

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        session.storedToken = QStringLiteral("secret-token");
        api->setSession(&session);
    }
    void cleanup() {
        api.reset();
        server.reset();
    }

    void checkSendsTheRunningVersion() {
        server->setReply("GET", "/sysVersion/checkUpdate", FakeReply::ok(QJsonObject{{"isUpdate", true}}));
        UpdateCheckService service(*api, QStringLiteral("1.2.3"));
        QVERIFY(await(service.checkUpdate()).isUpdate);
        QCOMPARE(server->lastRequest("/sysVersion/checkUpdate")->query.queryItemValue("appVersion"),
                 QStringLiteral("1.2.3"));
    }

    void versionsThatMayEnterAnAddress_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "2.0.1" << true;
        QTest::newRow("pre-release") << "2.0.1-beta_3" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("path") << "../../evil" << false;
        QTest::newRow("backslash") << "1\\x" << false;
        QTest::newRow("query") << "1&x=2" << false;
        QTest::newRow("space") << "2.0 1" << false;
        QTest::newRow("non-ASCII") << "２.0" << false;
    }
    void versionsThatMayEnterAnAddress() {
        QFETCH(QString, version);
        QFETCH(bool, safe);
        QCOMPARE(UpdateCheckService::isSafeVersion(version), safe);
        UpdateCheckService service(*api, QStringLiteral("1.0.0"));
        if (safe) {
            QCOMPARE(service.downloadUrl(version).query(), QStringLiteral("appVersion=") + version);
        } else {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, service.downloadUrl(version));
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, UpdateCheckService::installerPath(version, QDir::tempPath()));
        }
    }

    void downloadAddressAndInstallerName() {
        UpdateCheckService service(*api, QStringLiteral("1.0.0"));
        QCOMPARE(service.downloadUrl(QStringLiteral("2.0.1")).toString(),
                 server->baseUrl() + QStringLiteral("/sysVersion/appDownload?appVersion=2.0.1"));
        QCOMPARE(UpdateCheckService::installerPath(QStringLiteral("2.0.1"), QStringLiteral("/tmp/t")),
                 QStringLiteral("/tmp/t/KivoTemp/kivo_update_2.0.1.exe"));
    }

    void downloadWritesTheFileWithoutTheSession() {
        QTemporaryDir temp;
        const QByteArray payload(300 * 1024, 'x');
        server->setReply("GET", "/sysVersion/appDownload", FakeReply::raw(payload, 200, "application/octet-stream"));
        UpdateCheckService service(*api, QStringLiteral("1.0.0"));
        const QString path = UpdateCheckService::installerPath(QStringLiteral("2.0.1"), temp.path());
        qint64 lastReceived = 0;
        qint64 lastTotal = 0;
        await(service.downloadInstaller(service.downloadUrl(QStringLiteral("2.0.1")), path,
                                        [&](qint64 received, qint64 total) {
                                            lastReceived = received;
                                            lastTotal = total;
                                        }));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), payload);
        QCOMPARE(lastReceived, payload.size());
        QCOMPARE(lastTotal, payload.size());
        const auto request = server->lastRequest("/sysVersion/appDownload");
        QVERIFY(request->header("authorization").isEmpty());
        QCOMPARE(request->query.queryItemValue("appVersion"), QStringLiteral("2.0.1"));
    }

    void aFailedDownloadKeepsNoInstaller_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("HTTP 404") << FakeReply::raw("missing", 404) << QStringLiteral("网络请求失败，状态码: 404");
        QTest::newRow("stalled") << FakeReply::silence() << QStringLiteral("网络请求超时");
    }
    void aFailedDownloadKeepsNoInstaller() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        QTemporaryDir temp;
        server->setReply("GET", "/sysVersion/appDownload", reply);
        UpdateCheckService service(*api, QStringLiteral("1.0.0"));
        service.setStallTimeoutMs(200);
        const QString path = UpdateCheckService::installerPath(QStringLiteral("2.0.1"), temp.path());
        const auto failure =
            awaitFailure(service.downloadInstaller(service.downloadUrl(QStringLiteral("2.0.1")), path, nullptr));
        QCOMPARE(failure.value_or(QString()), error);
        QVERIFY(!QFile::exists(path));
    }
};

KIVO_TEST(TestUpdateCheckService)
#include "test_update_check_service.moc"
