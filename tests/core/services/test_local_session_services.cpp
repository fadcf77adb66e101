#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "models/channel/channel_invite_info.h"
#include "models/friend_session.h"
#include "repositories/friend_session_repository.h"
#include "services/api_service.h"
#include "services/local/database_service_desktop.h"
#include "services/local/desktop_platform_service.h"
#include "services/local/http_service.h"
#include "services/local/invitation_presenter.h"
#include "services/local/process_service.h"
#include "services/local/signed_in_user.h"
#include "services/memory_secret_backend.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/session_services.h"
#include "services/user/user_process_service.h"
#include "services/user/user_service.h"
#include "services/websocket_service.h"

#include "platform/process_lister.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

const QByteArray kLocalSessionServicesSite = "http://127.0.0.1:8787";

// The local services ask this test's UserService, as the app's ask the app's one.
class TestSession : public SignedInUser {
public:
    explicit TestSession(UserService &users) : m_users(users) {}
    QCoro::Task<bool> isLoggedIn() override { co_return m_users.isLoggedIn(); }
    QCoro::Task<std::optional<QString>> userId() override { co_return m_users.getUserId(); }

private:
    UserService &m_users;
};

class NoProcesses : public platform::ProcessLister {
public:
    QList<platform::PlatformProcess> list() override { return {}; }
};

class CountingPresenter : public InvitationPresenter {
public:
    bool bringToFront() override { return true; }
    bool canPresent() const override { return true; }
    void handOver(const QString &code) override { shown.append(code); }
    QStringList shown;
};

// The status line's code of one request; 0 when nothing answers.
int statusOf(quint16 port, const QByteArray &request) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return 0;
    socket.write(request);
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        closed.wait(5000);
    return socket.readAll().split(' ').value(1).toInt();
}

QByteArray invitationPost() {
    const QByteArray body =
        R"({"id":"i","channelId":"c","channelSonId":"s","code":"K1","userId":"u","nickname":"n",)"
        R"("headPortrait":"","channelName":"x","channelIcon":"","channelOnlineNum":1,"channelNum":2})";
    return "POST /showChannelInvite HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + kLocalSessionServicesSite +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
           body;
}

const QByteArray kPreflight =
    "OPTIONS /showChannelInvite HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + kLocalSessionServicesSite + "\r\n\r\n";

} // namespace

class TestLocalSessionServices : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<UserService> users;
    std::unique_ptr<WebSocketService> socket;
    std::unique_ptr<TestSession> session;
    std::unique_ptr<DatabaseServiceDesktop> database;
    NoProcesses lister;
    std::unique_ptr<ProcessService> processes;
    std::unique_ptr<UserProcessService> monitor;
    std::unique_ptr<HttpService> http;
    CountingPresenter presenter;
    std::unique_ptr<Preferences> preferences;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        preferences = std::make_unique<Preferences>(dir->filePath("prefs.ini"));
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        server->setReply("GET", "/sysProcess/getProcess", FakeReply::ok(QJsonArray{}));
        server->setReply("POST", "/userProcess/subProcess", FakeReply::ok());
        api = std::make_unique<ApiService>(server->baseUrl());
        secrets = std::make_unique<SecretStore>(std::make_unique<MemorySecretBackend>());
        users = std::make_unique<UserService>(*api, *secrets, *preferences);
        socket = std::make_unique<WebSocketService>(server->wsUrl(), *users);
        users->setWebSocketService(socket.get());
        session = std::make_unique<TestSession>(*users);

        database = std::make_unique<DatabaseServiceDesktop>(*session);
        database->setFolder(dir->filePath("kivo_db"));
        processes = std::make_unique<ProcessService>(&lister);
        monitor = std::make_unique<UserProcessService>(*api, processes.get(), *session);
        http = std::make_unique<HttpService>(0, *session);
        http->setAllowedOrigin(QString::fromUtf8(kLocalSessionServicesSite));
        http->setPresenter(&presenter);

        users->sessionServices() = {database.get(), nullptr, monitor.get(), http.get()};
    }
    void cleanup() {
        http.reset();
        monitor.reset();
        database.reset();
        socket.reset();
        users.reset();
        session.reset();
        api.reset();
        server.reset();
        preferences.reset();
        dir.reset();
    }

    void signInStartsAndSignOutStopsEverything() {
        QVERIFY(!http->isRunning());
        QVERIFY(!database->workerStarted());
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));

        QCOMPARE(await(database->openUserId()), std::optional<QString>("10001"));
        QVERIFY(database->workerStarted());
        QVERIFY(QFileInfo::exists(dir->filePath("kivo_db/kivo_db_10001.db")));
        QVERIFY(monitor->isMonitoring());
        QCOMPARE(server->lastRequest("/userProcess/subProcess")->body, QByteArray("[]"));
        const quint16 port = http->serverPort();
        // Ephemeral: a client running on this machine holds the real port.
        QVERIFY(port != 0 && port != HttpService::kClientPort);
        QCOMPARE(statusOf(port, kPreflight), 200);
        QCOMPARE(statusOf(port, invitationPost()), 200);
        QCOMPARE(presenter.shown, QStringList{"K1"});

        await(users->logout());
        QVERIFY(!monitor->isMonitoring());
        QVERIFY(!await(database->openUserId()));
        QCOMPARE(statusOf(port, kPreflight), 0);
    }

    // A cache write that arrives while sign-out closes the database must not open it again.
    void aCacheWriteDuringSignOutOpensNoDatabase() {
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        QCOMPARE(await(database->openUserId()), std::optional<QString>("10001"));

        FriendSessionRepository repository(*database);
        FriendSession conversation;
        conversation.id = QStringLiteral("s1");
        conversation.type = QStringLiteral("private");
        conversation.title = QStringLiteral("t");
        const QList<FriendSession> conversations{conversation};
        auto signingOut = users->logout();
        QVERIFY(!users->isLoggedIn());
        auto saving = repository.saveSessions(conversations);
        await(std::move(signingOut));
        await(std::move(saving));

        QVERIFY(!await(database->openUserId()));
        QVERIFY(await(repository.getAllSessions()).isEmpty());
        QVERIFY(!await(database->openUserId()));
    }

    void startUpWhileSignedOutStartsNothing() {
        DesktopPlatformService platform;
        platform.setWebSocketStart([]() -> QCoro::Task<void> { co_return; });
        platform.setDatabase(database.get());
        platform.setProcessMonitor(monitor.get());
        platform.setInvitationServer(http.get());
        await(platform.initialize());
        QVERIFY(!QFileInfo::exists(dir->filePath("kivo_db")));
        QVERIFY(!database->workerStarted());
        QVERIFY(!monitor->isMonitoring());
        QVERIFY(!http->isRunning());
        QCOMPARE(server->requests().size(), 0);
    }
};

KIVO_TEST(TestLocalSessionServices)
#include "test_local_session_services.moc"
