#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"
#include "ui/recording_navigator.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QTest>

using namespace kivo;
using namespace kivo::test;

// A 401 as the app handles it: core signs out and announces it, the app's services send the member
// to the sign-in screen before the caller sees the failure.
class TestSessionExpiry : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<RecordingToasts> toasts;
    AppServicesFixture app;
    ApiService *api = nullptr;
    FakeSession session;

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        toasts = std::make_unique<RecordingToasts>();
        app.build(*server);
        api = &app.core->api;
        session = FakeSession{};
        api->setSession(&session);
    }
    void cleanup() {
        app.tearDown();
        toasts.reset();
        server.reset();
    }

    void status401SignsOutAndNavigatesBeforeTheCallerSeesIt() {
        RecordingNavigator navigator;
        server->setReply("GET", "/u", FakeReply::fail(401, QStringLiteral("请重新登录")));
        QStringList order;
        session.onLogout = [&] { order << "logout"; };
        navigator.onGo = [&](const QString &p) { order << p; };
        try {
            await(api->get("/u"));
            QFAIL("no exception");
        } catch (const ApiException &) {
            order << "caller";
        }
        QCOMPARE(order, (QStringList{"logout", "/login", "caller"}));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("请重新登录")});
    }

    void status401WithoutNavigatorContextOnlySignsOut() {
        RecordingNavigator navigator;
        navigator.context = false;
        server->setReply("GET", "/u", FakeReply::fail(401, QStringLiteral("x")));
        QVERIFY(awaitFailure<ApiException>(api->get("/u")));
        QCOMPARE(session.logouts, 1);
        QVERIFY(navigator.paths.isEmpty());
    }
};

KIVO_TEST(TestSessionExpiry)
#include "test_session_expiry.moc"
