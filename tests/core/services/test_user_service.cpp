#include "api_test_bed.h"
#include "log_capture.h"
#include "test_gate.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/api_exception.h"
#include "services/memory_secret_backend.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/session_services.h"
#include "services/user/user_service.h"
#include "services/websocket_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace kivo;
using namespace kivo::test;

namespace {
const QString kToken = QStringLiteral("tok-7c1e-never-in-logs");

QJsonObject demoUser(const QJsonValue &id = QStringLiteral("10001")) {
    return {{"id", id},
            {"phone", "13800138000"},
            {"nickname", QStringLiteral("柯沃玩家")},
            {"nicknameCode", "0001"},
            {"createTime", "2026-01-05T10:00:00"},
            {"updateTime", "2026-01-05T10:00:00"}};
}

QJsonObject payload(const QJsonObject &user = demoUser(), const QJsonValue &token = kToken) {
    QJsonObject p{{"user", user}};
    if (!token.isUndefined())
        p.insert("token", token);
    return p;
}

// Records what the per-user services were asked, and fails where told.
struct ServiceLog {
    QStringList calls;
    QStringList failing;
    UserService *session = nullptr;
    WebSocketService *socket = nullptr;
    // The step that waits for the gate before it returns.
    QString holding;
    Gate *gate = nullptr;

    QCoro::Task<void> hold(QString call) {
        if (call != holding || !gate)
            co_return;
        co_await gate->wait();
        calls << call + QStringLiteral(":done");
    }

    void record(const QString &call) {
        QString entry = call;
        // What a step could see when it ran.
        if (call == QLatin1String("engine.init"))
            entry += socket && socket->hasChannel() ? QStringLiteral("+ws") : QStringLiteral("-ws");
        if (call == QLatin1String("engine.dispose"))
            entry += session && session->token() ? QStringLiteral("+token") : QStringLiteral("-token");
        calls << entry;
        if (failing.contains(call))
            throw std::runtime_error(call.toStdString() + " failed");
    }
};

class FakeDatabase : public SessionDatabase {
public:
    explicit FakeDatabase(ServiceLog &log) : m_log(log) {}
    QCoro::Task<void> open(QString userId) override {
        m_log.record(QStringLiteral("db.open:") + userId);
        co_await m_log.hold(QStringLiteral("db.open"));
    }
    QCoro::Task<void> close() override {
        m_log.record(QStringLiteral("db.close"));
        co_await m_log.hold(QStringLiteral("db.close"));
    }

private:
    ServiceLog &m_log;
};

class FakeEngine : public SessionPlayEngine {
public:
    explicit FakeEngine(ServiceLog &log) : m_log(log) {}
    QCoro::Task<void> init() override {
        m_log.record(QStringLiteral("engine.init"));
        co_await m_log.hold(QStringLiteral("engine.init"));
    }
    QCoro::Task<void> dispose() override {
        m_log.record(QStringLiteral("engine.dispose"));
        co_await m_log.hold(QStringLiteral("engine.dispose"));
    }

private:
    ServiceLog &m_log;
};

class FakeMonitor : public SessionProcessMonitor {
public:
    explicit FakeMonitor(ServiceLog &log) : m_log(log) {}
    QCoro::Task<void> startMonitoring() override {
        m_log.record(QStringLiteral("monitor.start"));
        co_await m_log.hold(QStringLiteral("monitor.start"));
    }
    void stopMonitoring() override { m_log.record(QStringLiteral("monitor.stop")); }

private:
    ServiceLog &m_log;
};

class FakeInvitationServer : public SessionInvitationServer {
public:
    explicit FakeInvitationServer(ServiceLog &log) : m_log(log) {}
    QCoro::Task<void> start() override {
        m_log.record(QStringLiteral("http.start"));
        co_await m_log.hold(QStringLiteral("http.start"));
    }
    QCoro::Task<void> stop() override {
        m_log.record(QStringLiteral("http.stop"));
        co_await m_log.hold(QStringLiteral("http.stop"));
    }

private:
    ServiceLog &m_log;
};

// A memory store whose writes can be made to fail.
class FlakyBackend : public MemorySecretBackend {
public:
    QCoro::Task<void> write(QString key, QString value) override {
        if (failWrites)
            throw SecretStoreError(QStringLiteral("access denied"));
        auto writing = MemorySecretBackend::write(key, value);
        co_await writing;
    }
    bool failWrites = false;
};
} // namespace

class TestUserService : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Preferences> preferences;
    FlakyBackend *backend = nullptr;
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<UserService> users;
    std::unique_ptr<WebSocketService> socket;
    std::unique_ptr<ServiceLog> log;
    std::unique_ptr<FakeDatabase> database;
    std::unique_ptr<FakeEngine> engine;
    std::unique_ptr<FakeMonitor> monitor;
    std::unique_ptr<FakeInvitationServer> invitations;

    std::optional<QString> storedToken() { return await(secrets->read("user_token")); }
    bool userInfoStored() { return preferences->contains("user_info"); }
    void plugServices() { users->sessionServices() = {database.get(), engine.get(), monitor.get(), invitations.get()}; }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        preferences = std::make_unique<Preferences>(dir->filePath("prefs.ini"));
        QVERIFY(startApi());
        auto flaky = std::make_unique<FlakyBackend>();
        backend = flaky.get();
        secrets = std::make_unique<SecretStore>(std::move(flaky));
        users = std::make_unique<UserService>(*api, *secrets, *preferences);
        socket = std::make_unique<WebSocketService>(server->wsUrl(), *users);
        users->setWebSocketService(socket.get());
        log = std::make_unique<ServiceLog>();
        log->session = users.get();
        log->socket = socket.get();
        database = std::make_unique<FakeDatabase>(*log);
        engine = std::make_unique<FakeEngine>(*log);
        monitor = std::make_unique<FakeMonitor>(*log);
        invitations = std::make_unique<FakeInvitationServer>(*log);
        plugServices();
    }
    void cleanup() {
        socket.reset();
        users.reset();
        secrets.reset();
        stopApi();
        preferences.reset();
        dir.reset();
    }

    void installsItselfAsTheRestSession() {
        QCOMPARE(api->session(), users.get());
        users.reset();
        QCOMPARE(api->session(), nullptr);
    }

    void signInStoresAndStartsServicesInOrder() {
        QSignalSpy loggedIn(users.get(), &UserService::loggedIn);
        QSignalSpy changed(users.get(), &UserService::changed);
        await(users->saveUserInfo(payload()));
        QCOMPARE(log->calls, (QStringList{"db.open:10001", "engine.init+ws", "monitor.start", "http.start"}));
        QCOMPARE(loggedIn.size(), 1);
        QVERIFY(changed.size() >= 1);
        QVERIFY(users->isLoggedIn());
        QCOMPARE(users->getUserId(), std::optional<QString>("10001"));
        QCOMPARE(users->getCurrentUser()->nickname, QStringLiteral("柯沃玩家"));
        QCOMPARE(storedToken(), std::optional<QString>(kToken));
        const auto stored = QJsonDocument::fromJson(preferences->string("user_info").toUtf8()).object();
        QCOMPARE(stored.value("id").toString(), QStringLiteral("10001"));
        QVERIFY(!stored.contains("token"));
        QVERIFY(!preferences->string("user_info").contains(kToken));
        QTRY_COMPARE(server->webSocketCount(), 1);
        QCOMPARE(server->offeredSubprotocols().constFirst(), QStringList{kToken});
        server->setReply("GET", "/x", FakeReply::ok());
        await(api->get("/x"));
        QCOMPARE(server->lastRequest("/x")->header("authorization"), QByteArray("Bearer ") + kToken.toUtf8());
    }

    void badPayloadsFailBeforeAnythingIsStored_data() {
        QTest::addColumn<QJsonObject>("reply");
        QTest::newRow("numeric id") << payload(demoUser(10001));
        QTest::newRow("no token") << payload(demoUser(), QJsonValue::Undefined);
        QTest::newRow("numeric token") << payload(demoUser(), 5);
        QTest::newRow("no user") << QJsonObject{{"token", kToken}};
    }
    void badPayloadsFailBeforeAnythingIsStored() {
        QFETCH(QJsonObject, reply);
        QSignalSpy changed(users.get(), &UserService::changed);
        QVERIFY(awaitFailure<JsonError>(users->saveUserInfo(reply)));
        QVERIFY(!userInfoStored());
        QCOMPARE(storedToken(), std::optional<QString>());
        QVERIFY(!users->isLoggedIn());
        QCOMPARE(users->getUserId(), std::optional<QString>());
        QVERIFY(log->calls.isEmpty());
        QCOMPARE(changed.size(), 0);
    }

    void aFailingTokenStoreUndoesTheSignIn() {
        backend->failWrites = true;
        QCOMPARE(awaitFailure<SecretStoreError>(users->saveUserInfo(payload())), QStringLiteral("access denied"));
        QVERIFY(!userInfoStored());
        QVERIFY(!users->isLoggedIn());
        QCOMPARE(users->getCurrentUser(), std::optional<User>());
        QVERIFY(log->calls.isEmpty());
        QCOMPARE(server->offeredSubprotocols().size(), 0);
    }

    void aFailingDatabaseUndoesTheSignIn() {
        log->failing << "db.open:10001";
        QCOMPARE(awaitFailure(users->saveUserInfo(payload())), QStringLiteral("db.open:10001 failed"));
        QCOMPARE(log->calls, QStringList{"db.open:10001"});
        QVERIFY(!userInfoStored());
        QCOMPARE(storedToken(), std::optional<QString>());
        QVERIFY(!users->isLoggedIn());
        QVERIFY(!socket->hasChannel());
    }

    void backgroundStartFailuresAreLoggedAndSignInGoesOn_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("rejoin") << "engine.init";
        QTest::newRow("monitor") << "monitor.start";
        QTest::newRow("invitation server") << "http.start";
    }
    void backgroundStartFailuresAreLoggedAndSignInGoesOn() {
        QFETCH(QString, failing);
        log->failing << failing;
        LogCapture capture;
        await(users->saveUserInfo(payload()));
        QCOMPARE(log->calls, (QStringList{"db.open:10001", "engine.init+ws", "monitor.start", "http.start"}));
        QVERIFY(capture.contains(failing + " failed"));
        QVERIFY(users->isLoggedIn());
        QCOMPARE(storedToken(), std::optional<QString>(kToken));
    }

    void emptySlotsAreSkipped() {
        users->sessionServices() = {};
        await(users->saveUserInfo(payload()));
        QVERIFY(users->isLoggedIn());
        await(users->logout());
        QVERIFY(!users->isLoggedIn());
        QVERIFY(log->calls.isEmpty());
    }

    void logoutStopsInOrderAndTwiceIsHarmless() {
        await(users->saveUserInfo(payload()));
        QTRY_COMPARE(server->webSocketCount(), 1);
        log->calls.clear();
        QSignalSpy loggedOut(users.get(), &UserService::loggedOut);
        await(users->logout());
        QCOMPARE(log->calls, (QStringList{"engine.dispose+token", "db.close", "monitor.stop", "http.stop"}));
        QCOMPARE(loggedOut.size(), 1);
        QVERIFY(!users->isLoggedIn());
        QCOMPARE(users->getToken(), std::optional<QString>());
        QCOMPARE(users->getUserId(), std::optional<QString>());
        QCOMPARE(users->getCurrentUser(), std::optional<User>());
        QVERIFY(!userInfoStored());
        QCOMPARE(storedToken(), std::optional<QString>());
        QVERIFY(!socket->hasChannel());
        QTRY_COMPARE(server->webSocketCount(), 0);
        QVERIFY(!socket->isReconnectPending());
        QVERIFY(server->requests("/user/logout").isEmpty()); // the server is not told

        await(users->logout());
        QCOMPARE(loggedOut.size(), 1);
        QVERIFY(!users->isLoggedIn());
    }

    // A refused token starts the sign-out (no request carries it any more) and nobody waits for it: when the service
    // goes while a step waits, the sign-out ends with that step and touches nothing of the service.
    void theServiceGoingWhileSignOutWaitsEndsItThere_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("leaving the room")
            << "engine.dispose" << QStringList{"engine.dispose-token", "engine.dispose:done"};
        QTest::newRow("closing the database")
            << "db.close" << QStringList{"engine.dispose-token", "db.close", "db.close:done"};
        QTest::newRow("stopping the invitation server")
            << "http.stop"
            << QStringList{"engine.dispose-token", "db.close", "monitor.stop", "http.stop", "http.stop:done"};
    }
    void theServiceGoingWhileSignOutWaitsEndsItThere() {
        QFETCH(QString, held);
        QFETCH(QStringList, ran);
        await(users->saveUserInfo(payload()));
        log->calls.clear();
        Gate gate;
        log->gate = &gate;
        log->holding = held;
        users->startLogout();
        QTRY_COMPARE(gate.calls, 1);
        log->session = nullptr;
        log->socket = nullptr;
        socket.reset();
        users.reset();
        gate.release();
        QTRY_VERIFY(log->calls.contains(held + ":done"));
        QCoreApplication::processEvents();
        QCOMPARE(log->calls, ran);
    }

    // Sign-in is awaited by a page that may go, and the client may end, while a step waits: when the service goes
    // then, the sign-in ends with that step and touches nothing of the service.
    void theServiceGoingWhileSignInWaitsEndsItThere_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("opening the database") << "db.open" << QStringList{"db.open:10001", "db.open:done"};
        QTest::newRow("rejoining the room")
            << "engine.init" << QStringList{"db.open:10001", "engine.init+ws", "engine.init:done"};
        QTest::newRow("starting the monitor")
            << "monitor.start" << QStringList{"db.open:10001", "engine.init+ws", "monitor.start", "monitor.start:done"};
        QTest::newRow("starting the invitation server")
            << "http.start"
            << QStringList{"db.open:10001", "engine.init+ws", "monitor.start", "http.start", "http.start:done"};
    }
    void theServiceGoingWhileSignInWaitsEndsItThere() {
        QFETCH(QString, held);
        QFETCH(QStringList, ran);
        Gate gate;
        log->gate = &gate;
        log->holding = held;
        const auto ended = std::make_shared<bool>(false);
        auto signingIn = watchEnd(users->saveUserInfo(payload()), ended);
        QTRY_COMPARE(gate.calls, 1);
        log->session = nullptr;
        log->socket = nullptr;
        socket.reset();
        users.reset();
        gate.release();
        QTRY_VERIFY(*ended);
        QCOMPARE(log->calls, ran);
    }

    // The profile reload may outlive the service the same way.
    void theServiceGoingWhileTheProfileReloadsEndsItThere() {
        await(users->saveUserInfo(payload()));
        Gate reply;
        server->setReply("GET", "/user/getInfo", FakeReply::ok(demoUser()).heldBy(&reply));
        const auto ended = std::make_shared<bool>(false);
        auto reloading = watchEnd(users->updateUserInfo(), ended);
        QTRY_VERIFY(server->lastRequest("/user/getInfo"));
        socket.reset();
        users.reset();
        reply.release();
        QTRY_VERIFY(*ended);
    }

    void logoutGoesOnPastFailingSteps() {
        await(users->saveUserInfo(payload()));
        log->calls.clear();
        log->failing << "engine.dispose"
                     << "db.close"
                     << "monitor.stop";
        await(users->logout());
        QCOMPARE(log->calls, (QStringList{"engine.dispose+token", "db.close", "monitor.stop", "http.stop"}));
        QVERIFY(!users->isLoggedIn());
        QCOMPARE(storedToken(), std::optional<QString>());
    }

    void aRejected401SignsOut() {
        await(users->saveUserInfo(payload()));
        server->setReply("GET", "/x", FakeReply::fail(401, QStringLiteral("登录已过期")));
        QVERIFY(awaitFailure<ApiException>(api->get("/x")));
        QTRY_VERIFY(!users->isLoggedIn());
        QTRY_COMPARE(storedToken(), std::optional<QString>());
    }

    void loadReadsTheStoredToken_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("token") << std::optional<QString>("abc") << true << QByteArray("Bearer abc");
        QTest::newRow("empty token") << std::optional<QString>(QString()) << false << QByteArray("Bearer ");
        QTest::newRow("none") << std::optional<QString>() << false << QByteArray();
    }
    void loadReadsTheStoredToken() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, loggedIn);
        QFETCH(QByteArray, authorization);
        if (stored)
            await(secrets->write("user_token", *stored));
        QVERIFY(!users->isLoaded());
        await(users->load());
        QVERIFY(users->isLoaded());
        QCOMPARE(users->isLoggedIn(), loggedIn);
        QCOMPARE(users->getToken(), stored);
        server->setReply("GET", "/x", FakeReply::ok());
        await(api->get("/x"));
        QCOMPARE(server->lastRequest("/x")->header("authorization"), authorization);
    }

    void storedUserRecords_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readable");
        QTest::newRow("without times") << R"({"id":"3","nickname":"n"})" << true;
        QTest::newRow("numeric id") << R"({"id":3})" << false;
        QTest::newRow("not json") << "{" << false;
        QTest::newRow("list") << "[]" << false;
    }
    void storedUserRecords() {
        QFETCH(QString, stored);
        QFETCH(bool, readable);
        preferences->setValue("user_info", stored);
        LogCapture capture;
        const auto before = QDateTime::currentDateTime();
        const auto user = users->getCurrentUser();
        QCOMPARE(user.has_value(), readable);
        QCOMPARE(users->getUserId().has_value(), readable);
        if (readable) {
            QCOMPARE(user->id, QStringLiteral("3"));
            QVERIFY(user->createTime >= before && user->updateTime >= before);
        } else {
            QVERIFY(capture.contains(QStringLiteral("获取用户信息失败: ")));
        }
    }

    void noStoredUserIsNone() {
        QCOMPARE(users->getCurrentUser(), std::optional<User>());
        QCOMPARE(users->getUserId(), std::optional<QString>());
    }

    void updateUserInfoReplacesTheUserOnly() {
        await(users->saveUserInfo(payload()));
        auto renamed = demoUser();
        renamed.insert("nickname", "renamed");
        server->setReply("GET", "/user/getInfo", FakeReply::ok(renamed));
        QSignalSpy changed(users.get(), &UserService::changed);
        await(users->updateUserInfo());
        QCOMPARE(users->getCurrentUser()->nickname, QStringLiteral("renamed"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(preferences->string("user_info").contains("renamed"));
        QCOMPARE(storedToken(), std::optional<QString>(kToken));
        QCOMPARE(server->lastRequest("/user/getInfo")->header("authorization"),
                 QByteArray("Bearer ") + kToken.toUtf8());
    }

    void updateUserInfoFailurePassesOn() {
        await(users->saveUserInfo(payload()));
        server->setReply("GET", "/user/getInfo", FakeReply::fail(500, QStringLiteral("服务器繁忙")));
        QCOMPARE(awaitFailure<ApiException>(users->updateUserInfo()), QStringLiteral("服务器繁忙"));
        QCOMPARE(users->getCurrentUser()->nickname, QStringLiteral("柯沃玩家"));
    }

    void aSignOutDuringUpdateKeepsTheRecordGone() {
        await(users->saveUserInfo(payload()));
        server->setReply("GET", "/user/getInfo", FakeReply::ok(demoUser()).withDelay(200));
        auto update = users->updateUserInfo();
        await(users->logout());
        await(std::move(update));
        QVERIFY(!userInfoStored());
        QCOMPARE(users->getCurrentUser(), std::optional<User>());
    }

    void theTokenNeverReachesTheLog() {
        LogCapture capture;
        await(users->saveUserInfo(payload()));
        QTRY_COMPARE(server->webSocketCount(), 1);
        server->sendText("ping");
        QTRY_COMPARE(server->receivedFrames(), QStringList{"pong"});
        await(users->logout());
        QVERIFY(capture.contains(QStringLiteral("正在连接WebSocket")));
        QVERIFY(!capture.contains(kToken));
    }
};

KIVO_TEST(TestUserService)
#include "test_user_service.moc"
