#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "pages/login_page/login_page.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "routes/auth_guard.h"
#include "services/api_exception.h"
#include "services/user/session_services.h"
#include "services/user/user_service.h"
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
};

KIVO_TEST(TestSignOutNavigation)
#include "test_sign_out_navigation.moc"
