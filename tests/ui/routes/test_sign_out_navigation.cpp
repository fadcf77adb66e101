#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "frame/sign_out.h"
#include "pages/login_page/login_page.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "routes/auth_guard.h"
#include "services/api_exception.h"
#include "services/user/session_services.h"
#include "services/user/user_service.h"
#include "services/websocket_service.h"
#include "ui/app_services_fixture.h"

#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// A database whose close waits until the test lets it finish, as a slow disk would.
class SlowClosingDatabase : public QObject, public SessionDatabase {
    Q_OBJECT
public:
    QCoro::Task<void> open(QString) override { co_return; }
    QCoro::Task<void> close() override {
        closing = true;
        co_await qCoro(this, &SlowClosingDatabase::released);
        closing = false;
    }
    void release() { emit released(); }
    bool closing = false;

signals:
    void released();
};

} // namespace

// A 401 reply signs out and goes to "/login"; the sign-in guard must already see a signed-out user
// then, though the slow steps of sign-out are still running.
class TestSignOutNavigation : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<RecordingToasts> toasts;
    AppServicesFixture app;
    UserService *users = nullptr;
    ApiService *api = nullptr;
    std::unique_ptr<AuthGuard> guard;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<QWidget> window;
    SlowClosingDatabase database;

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        toasts = std::make_unique<RecordingToasts>();
        app.build(*server);
        users = &app.core->user;
        api = &app.core->api;
        users->sessionServices().database = &database;
        // No play engine: its leave request would hold the sign-out before the database step.
        users->sessionServices().playEngine = nullptr;
        guard =
            std::make_unique<AuthGuard>([session = users]() -> QCoro::Task<bool> { co_return session->isLoggedIn(); });
        const AuthGuard *check = guard.get();
        router = std::make_unique<AppRouter>(AppRoutes::build(*app.services),
                                             [check](const QString &location) { return check->guard(location); });
        Navigator::install(router.get());
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        (new QVBoxLayout(window.get()))->addWidget(router->rootWidget());
        window->show();
    }
    void cleanup() {
        database.release();
        window.reset();
        Navigator::install(nullptr);
        router.reset();
        guard.reset();
        app.tearDown();
        toasts.reset();
        server.reset();
    }

    void a401LandsOnTheSignInPage() {
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        router->go(QStringLiteral("/login"));
        QTRY_COMPARE(router->currentPath(), QStringLiteral("/friend/friend-info/online"));

        server->setReply("GET", "/x", FakeReply::fail(401, QStringLiteral("登录已过期")));
        QVERIFY(awaitFailure<ApiException>(api->get("/x")));
        QVERIFY(database.closing); // sign-out is still under way
        QVERIFY(!users->isLoggedIn());
        QCOMPARE(users->getToken(), std::optional<QString>());
        QTRY_COMPARE(router->currentPath(), QStringLiteral("/login"));
        QTRY_VERIFY(qobject_cast<LoginPage *>(router->currentPage()) && router->currentPage()->isVisible());

        database.release();
        QTRY_VERIFY(!database.closing);
        QCOMPARE(router->currentPath(), QStringLiteral("/login"));
        QVERIFY(toasts->texts(ToastType::error).contains(QStringLiteral("登录已过期")));
    }

    // However the server refuses the session, the member lands on the sign-in screen told once that it
    // expired, and nothing tries the refused token again; a sign-out the member chose tells nothing,
    // whatever the server answers to the session's last requests.
    void anExpiryIsToldOnce_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("handshake refused") << QStringLiteral("handshake");
        QTest::newRow("quiet request first") << QStringLiteral("quiet");
        QTest::newRow("chosen sign-out") << QStringLiteral("chosen");
    }
    void anExpiryIsToldOnce() {
        QFETCH(QString, trigger);
        users->sessionServices().database = nullptr;
        WebSocketService &socket = app.core->webSocket;
        socket.setReconnectIntervalMs(1);
        server->setRejectWebSockets(trigger == QLatin1String("handshake"));
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(users->saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        router->go(QStringLiteral("/login"));
        server->setReply("GET", "/x", FakeReply::fail(401, QStringLiteral("token无效")));

        if (trigger == QLatin1String("quiet")) {
            QTRY_VERIFY(socket.isConnected());
            QVERIFY(awaitFailure<ApiException>(api->quiet().get("/x")));
            // The handshake of a reconnect, refused for the same token, arrives after.
            api->sessionRefused(QStringLiteral("tok"));
        } else if (trigger == QLatin1String("chosen")) {
            QTRY_VERIFY(socket.isConnected());
            QTRY_COMPARE(router->currentPath(), QStringLiteral("/friend/friend-info/online"));
            server->setReply("POST", "/user/logout", FakeReply::ok());
            QVERIFY(await(signOut(api, users)));
            goToLogin(*router);
            QVERIFY(awaitFailure<ApiException>(api->quiet().get("/x")));
            api->sessionRefused(QStringLiteral("tok"));
        }

        QTRY_COMPARE(router->currentPath(), QStringLiteral("/login"));
        QTRY_VERIFY(qobject_cast<LoginPage *>(router->currentPage()) && router->currentPage()->isVisible());
        QTRY_VERIFY(!users->isLoggedIn());
        QVERIFY(!socket.hasChannel());
        QVERIFY(!socket.isReconnectPending());
        if (trigger == QLatin1String("handshake"))
            QCOMPARE(server->webSocketHandshakes().size(), 1);
        // The screens behind may toast their own loads against this bare fake server; of the session, exactly
        // one word, and never the refused requests' own.
        const QStringList shown = toasts->texts(ToastType::error);
        QCOMPARE(shown.count(ApiService::sessionExpiredText()), trigger == QLatin1String("chosen") ? 0 : 1);
        QVERIFY2(!shown.contains(QStringLiteral("token无效")), qPrintable(shown.join(" | ")));
        QCOMPARE(ApiService::sessionExpiredText(), QStringLiteral("登录已过期，请重新登录"));
    }
};

KIVO_TEST(TestSignOutNavigation)
#include "test_sign_out_navigation.moc"
