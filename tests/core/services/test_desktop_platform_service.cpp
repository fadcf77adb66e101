#include "fake_api_server.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "fake_signed_in_user.h"
#include "platform/auto_start.h"
#include "services/local/cancel_token.h"
#include "services/local/database_service_desktop.h"
#include "services/local/desktop_platform_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

QStringList g_steps;

class StepMonitor : public SessionProcessMonitor {
public:
    QCoro::Task<void> startMonitoring() override {
        g_steps.append("monitor");
        co_return;
    }
    void stopMonitoring() override {}
};

class StepServer : public SessionInvitationServer {
public:
    QCoro::Task<void> start() override {
        g_steps.append("http");
        if (fail)
            throw std::runtime_error("HTTP服务器启动失败: taken");
        co_return;
    }
    QCoro::Task<void> stop() override { co_return; }
    bool fail = false;
};

class MemoryAutoStart : public platform::AutoStart {
public:
    bool setEnabled(bool enabled, const QString &path) override {
        if (broken)
            return false;
        on = enabled;
        lastPath = path;
        return true;
    }
    bool isEnabled() override { return on; }
    bool on = false;
    bool broken = false;
    QString lastPath;
};

struct Outcome {
    int completed = 0;
    QStringList errors;
    QList<QPair<qint64, qint64>> progress;
};

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDesktopPlatformService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DesktopPlatformService> platform;
    Outcome outcome;

    QCoro::Task<void> download(QString url, QString path, CancelToken *token = nullptr) {
        return platform->downloadTo(
            token, QUrl(url), path, [this] { ++outcome.completed; },
            [this](const QString &e) { outcome.errors.append(e); },
            [this](qint64 r, qint64 t) {
                outcome.progress.append({r, t});
            });
    }

    QStringList filesInDir() const { return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<DesktopPlatformService>();
        outcome = {};
        g_steps.clear();
    }
    void cleanup() {
        platform.reset();
        server.reset();
        dir.reset();
    }

    void initializeRunsTheStepsInOrder() {
        FakeSignedInUser user;
        user.id = QStringLiteral("10001");
        DatabaseServiceDesktop database(user);
        database.setFolder(dir->filePath("kivo_db"));
        StepMonitor monitor;
        StepServer http;
        platform->setWebSocketStart([]() -> QCoro::Task<void> {
            g_steps.append("websocket");
            co_return;
        });
        platform->setDatabase(&database);
        platform->setProcessMonitor(&monitor);
        platform->setInvitationServer(&http);
        await(platform->initialize());
        QCOMPARE(g_steps, (QStringList{"websocket", "monitor", "http"}));
        QCOMPARE(await(database.openUserId()), std::optional<QString>("10001"));

        // A database that cannot open stops the start-up before the later steps.
        await(database.close());
        g_steps.clear();
        user.id = QStringLiteral("../x");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^SQLite初始化失败: ")));
        QVERIFY(awaitFailure(platform->initialize()));
        QCOMPARE(g_steps, QStringList{"websocket"});
    }

    void autoLaunchReportsTheRealState() {
        MemoryAutoStart autoStart;
        platform->setAutoStart(&autoStart);
        platform->setProgramPath(QStringLiteral("/opt/kivo/kivo"));
        QVERIFY(await(platform->setAutoLaunch(true)));
        QVERIFY(await(platform->isAutoLaunchEnabled()));
        QCOMPARE(autoStart.lastPath, QStringLiteral("/opt/kivo/kivo"));
        QVERIFY(await(platform->setAutoLaunch(false)));
        QVERIFY(!await(platform->isAutoLaunchEnabled()));
        autoStart.broken = true;
        QVERIFY(!await(platform->setAutoLaunch(true)));
        QVERIFY(!await(platform->isAutoLaunchEnabled()));
    }

    void downloadWritesTheFile() {
        const QByteArray content(200000, 'k');
        server->setReply("GET", "/files/a.zip", FakeReply::raw(content, 200, "application/zip"));
        const QString target = dir->filePath("a.zip");
        await(download(server->origin() + "/files/a.zip", target));
        QCOMPARE(outcome.completed, 1);
        QVERIFY(outcome.errors.isEmpty());
        QCOMPARE(readAll(target), content);
        QCOMPARE(outcome.progress.last(), (QPair<qint64, qint64>(content.size(), content.size())));
        QCOMPARE(filesInDir(), QStringList{"a.zip"});
        QVERIFY(!server->lastRequest("/files/a.zip")->headers.contains("authorization"));
    }

    void cancelledDownloadLeavesNothingAndKeepsTheOldFile_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("existing file") << true;
    }
    void cancelledDownloadLeavesNothingAndKeepsTheOldFile() {
        QFETCH(bool, existing);
        const QString target = dir->filePath("b.zip");
        if (existing) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        server->setReply("GET", "/files/b.zip", FakeReply::silence());
        CancelToken token;
        auto running = download(server->origin() + "/files/b.zip", target, &token);
        QTRY_COMPARE(server->requestCount("/files/b.zip"), 1);
        token.cancel();
        await(std::move(running));
        QCOMPARE(outcome.errors, QStringList{QStringLiteral("下载已取消")});
        QCOMPARE(outcome.completed, 0);
        QCOMPARE(filesInDir(), existing ? QStringList{"b.zip"} : QStringList());
        if (existing)
            QCOMPARE(readAll(target), QByteArray("old"));
    }

    void failedDownloadKeepsTheOldFile() {
        const QString target = dir->filePath("c.zip");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        server->setReply("GET", "/files/c.zip", FakeReply::raw("missing", 404));
        await(download(server->origin() + "/files/c.zip", target));
        QCOMPARE(outcome.completed, 0);
        QCOMPARE(outcome.errors.size(), 1);
        QCOMPARE(readAll(target), QByteArray("old"));
        QCOMPARE(filesInDir(), QStringList{"c.zip"});
    }

    void onlyWebAddressesAreDownloaded() {
        await(download(QStringLiteral("file:///etc/passwd"), dir->filePath("p")));
        QCOMPARE(outcome.errors.size(), 1);
        QVERIFY(filesInDir().isEmpty());
    }

    void cancelledSaveDialogCallsNothing() {
        QString askedTitle;
        QString askedName;
        platform->setSaveFilePicker([&](QString title, QString name) -> QCoro::Task<QString> {
            askedTitle = title;
            askedName = name;
            co_return QString();
        });
        server->setReply("GET", "/files/d.zip", FakeReply::raw("d"));
        await(platform->downloadFile(
            nullptr, QStringLiteral("d.zip"), [this] { ++outcome.completed; },
            [this](const QString &e) { outcome.errors.append(e); }, {}, server->origin() + "/files/d.zip"));
        QCOMPARE(askedTitle, QStringLiteral("保存文件"));
        QCOMPARE(askedName, QStringLiteral("d.zip"));
        QCOMPARE(outcome.completed, 0);
        QVERIFY(outcome.errors.isEmpty());
        QCOMPARE(server->requestCount("/files/d.zip"), 0);
    }

    void chosenPathIsDownloaded() {
        const QString target = dir->filePath("e.txt");
        platform->setSaveFilePicker([target](QString, QString) -> QCoro::Task<QString> { co_return target; });
        server->setReply("GET", "/files/e.txt", FakeReply::raw("hello"));
        await(platform->downloadFile(
            nullptr, QStringLiteral("e.txt"), [this] { ++outcome.completed; },
            [this](const QString &e) { outcome.errors.append(e); }, {}, server->origin() + "/files/e.txt"));
        QCOMPARE(outcome.completed, 1);
        QCOMPARE(readAll(target), QByteArray("hello"));
    }
};

KIVO_TEST(TestDesktopPlatformService)
#include "test_desktop_platform_service.moc"
