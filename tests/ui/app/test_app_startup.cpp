#include "test_gate.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"

#include "app/app_startup.h"
#include "app/main_app.h"
#include "app/main_window.h"
#include "pages/placeholder_page.h"
#include "popups/context_menu_wrapper.h"
#include "routes/app_router.h"
#include "services/preferences.h"
#include "services/toasts.h"
#include "services/tray_service.h"
#include "toasts/toast_manager.h"
#include "toasts/toast_widget.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestAppStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    AppServicesFixture app;
    std::unique_ptr<AppStartup> startup;
    bool signedIn = false;
    int trayAttempts = 0;

    AppStartup &make(const QStringList &arguments) {
        startup = std::make_unique<AppStartup>(arguments, *app.services);
        startup->setSignedInCheck([this]() -> QCoro::Task<bool> { co_return signedIn; });
        return *startup;
    }
    static QString shownPageName(MainApp *app) {
        QWidget *current = app ? app->router().currentPage() : nullptr;
        if (auto *page = qobject_cast<PlaceholderPage *>(current))
            return page->pageName();
        // Screens that are built by now are known by their class.
        return current ? QString::fromLatin1(current->metaObject()->className()).section(QStringLiteral("::"), -1)
                       : QString();
    }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        app.build(*server);
        signedIn = false;
        trayAttempts = 0;
        app.services->tray.setTrayAvailableCheck([this] {
            ++trayAttempts;
            return false;
        });
    }
    void cleanup() {
        if (startup && startup->window())
            delete startup->window();
        startup.reset();
        app.tearDown();
        server.reset();
    }

    void landsOnTheRightFirstScreen_data() {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("page");
        QTest::newRow("signed out") << false << "/login"
                                    << "LoginPage";
        QTest::newRow("signed in") << true << "/friend/friend-info/online"
                                   << "OnlineFriendPage";
    }
    void landsOnTheRightFirstScreen() {
        QFETCH(bool, in);
        QFETCH(QString, location);
        QFETCH(QString, page);
        signedIn = in;
        auto &s = make({});
        auto running = s.run();
        QTRY_VERIFY(s.app());
        QTRY_COMPARE(s.app()->router().currentLocation(), location);
        QCOMPARE(shownPageName(s.app()), page);
        MainWindow *window = s.window();
        QVERIFY(window->isVisible());
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window->size(), QSize(1280, 720));
        QCOMPARE(window->windowTitle(), QStringLiteral("柯沃开黑"));
        // The router's screens sit inside the context-menu wrapper.
        auto *wrapper = qobject_cast<ContextMenuWrapper *>(window->content()->currentWidget());
        QVERIFY(wrapper);
        QCOMPARE(wrapper->child(), s.app()->router().rootWidget());
        QVERIFY(wrapper->child()->isVisible());
        QCOMPARE(trayAttempts, 1); // no tray here: nothing crashed
    }

    void minimisedStartStaysHidden() {
        auto &s = make({"-min"});
        auto running = s.run();
        QTRY_VERIFY(s.app());
        QTRY_COMPARE(s.app()->router().currentLocation(), QStringLiteral("/login"));
        QCoreApplication::processEvents();
        QVERIFY(!s.window()->isVisible());
    }

    void anUpdateTakesOverAndShowsItsWindowEvenWhenStartedHidden() {
        auto &s = make({"-min"});
        QPointer<QLabel> updating = new QLabel("UpdatingApp");
        s.setUpdateCheck([updating]() -> QCoro::Task<QWidget *> { co_return updating.data(); },
                         [] { return new QLabel("checking"); });
        auto running = s.run();
        QTRY_VERIFY(s.window() && s.window()->isVisible());
        QCOMPARE(s.window()->content()->currentWidget(), updating.data());
        QVERIFY(!s.app());
        QCOMPARE(trayAttempts, 0); // nothing after the update check runs
    }

    void aFailedUpdateCheckGoesOn() {
        auto &s = make({});
        s.setUpdateCheck([]() -> QCoro::Task<QWidget *> {
            throw std::runtime_error("网络错误");
            co_return nullptr;
        });
        auto running = s.run();
        QTRY_VERIFY(s.app());
        QTRY_COMPARE(s.app()->router().currentLocation(), QStringLiteral("/login"));
    }

    // The stored session is read while the update check is out; the platform services wait for both, and a
    // failed read still reaches the sign-in screen.
    void theSessionIsReadBesideTheUpdateCheck_data() {
        QTest::addColumn<bool>("readFails");
        QTest::newRow("read") << false;
        QTest::newRow("read fails") << true;
    }
    void theSessionIsReadBesideTheUpdateCheck() {
        QFETCH(bool, readFails);
        auto &s = make({});
        Gate check;
        Gate session;
        int platformStarts = 0;
        s.setUpdateCheck([&check]() -> QCoro::Task<QWidget *> {
            co_await check.wait();
            co_return nullptr;
        });
        s.setSessionRestore([&session] { return session.wait(); });
        s.setPlatformServices([&platformStarts]() -> QCoro::Task<void> {
            ++platformStarts;
            co_return;
        });
        auto running = s.run();
        QCOMPARE(check.calls, 1);
        QCOMPARE(session.calls, 1);
        check.release();
        QCoreApplication::processEvents();
        QCOMPARE(platformStarts, 0);
        QVERIFY(!s.app());
        readFails ? session.fail() : session.release();
        QTRY_VERIFY(s.app());
        QCOMPARE(platformStarts, 1);
        QTRY_COMPARE(s.app()->router().currentLocation(), QStringLiteral("/login"));
    }

    void platformFailureStillStartsAndTellsTheMember() {
        auto &s = make({});
        s.setPlatformServices([]() -> QCoro::Task<void> {
            throw std::runtime_error("HTTP服务器启动失败: 端口 17715 已被占用");
            co_return;
        });
        auto running = s.run();
        QTRY_VERIFY(s.app());
        QTRY_COMPARE(s.app()->router().currentLocation(), QStringLiteral("/login"));
        QTRY_COMPARE(app.services->toasts.toasts().size(), 1);
        auto *toast = app.services->toasts.toasts().first();
        QCOMPARE(toast->type(), ToastType::error);
        QCOMPARE(toast->text(), QStringLiteral("HTTP服务器启动失败: 端口 17715 已被占用"));
    }
};

KIVO_TEST(TestAppStartup)
#include "test_app_startup.moc"
