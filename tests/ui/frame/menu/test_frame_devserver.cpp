#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"

#include "api/user/user_api.h"
#include "app/main_window.h"
#include "frame/menu/menu.h"
#include "frame/menu/menu_item.h"
#include "frame/title_bar/title_bar.h"
#include "frame/tour/app_tutorial_guide.h"
#include "overlay/overlay_host.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "services/api_service.h"
#include "services/channel/channel_provider.h"
#include "services/memory_secret_backend.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/user_service.h"
#include "services/websocket_service.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The signed-in frame against the real development server; with KIVO_SCREENSHOT_DIR set it also
// saves what the window shows.
class TestFrameDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;
    AppServicesFixture app;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<MainWindow> window;

    void save(const QString &name) {
        const QString folder = qEnvironmentVariable("KIVO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QVERIFY(window->grab().save(QDir(folder).filePath(name)));
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
        app.build(origin + "/api", QString(origin).replace("http://", "ws://") + "/ws");
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        app.services->tour.settings().focusMs = 50;

        const QJsonObject payload =
            await(UserApi(app.core->api).pwdLogin(QStringLiteral("13800138000"), QStringLiteral("kivo1234")));
        await(app.core->user.saveUserInfo(payload));

        window = std::make_unique<MainWindow>();
        window->resize(1280, 720);
        OverlayHost::setMain(window->overlayHost());
        app.services->gameOnlineScreen.setHost(window->overlayHost());
        router =
            std::make_unique<AppRouter>(AppRoutes::build(*app.services),
                                        [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        Navigator::install(router.get());
        window->setScreen(router->rootWidget());
        window->show();
    }
    void cleanupTestCase() {
        if (window) {
            await(app.core->user.logout());
            Navigator::install(nullptr);
            OverlayHost::setMain(nullptr);
            window.reset();
            router.reset();
            app.tearDown();
        }
        devServer.stop();
    }

    void firstFrameShowsTheTourOverTheRedeemButton() {
        router->go(QStringLiteral("/games/hot-game"), QVariantMap{{"className", QStringLiteral("热门游戏")}});
        QTRY_VERIFY(window->findChild<Menu *>());
        QTRY_VERIFY(app.services->tour.overlay());
        CoachMarkOverlay *tour = app.services->tour.overlay();
        QCOMPARE(tour->currentTarget()->identifier, QStringLiteral("cdk_button"));
        auto *bar = window->findChild<TitleBar *>();
        QVERIFY(bar);
        const QRect button(bar->cdkButton()->mapTo(window.get(), QPoint(0, 0)), bar->cdkButton()->size());
        QCOMPARE(tour->targetRect(), button);
        QTRY_VERIFY(tour->highlightRect().width() < 80); // focused
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(tour->content()->graphicsEffect());
        QTRY_VERIFY(!fade || fade->opacity() == 1.0);
        save(QStringLiteral("frame_tour_step1.png"));
        QTest::mouseClick(tour->skipButton(), Qt::LeftButton);
        QTRY_VERIFY(!app.services->tour.overlay());
    }

    // The tour opens before anything has the focus. Skipped with Escape, it leaves the keyboard working: Tab, sent
    // where the window sends a key when nothing has the focus, reaches a control of the frame.
    void escapeSkipsTheTourAndTabGoesOn() {
        app.core->preferences.setValue(AppTutorialGuide::kShownKey, false);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QTRY_VERIFY(!QApplication::focusWidget());
        app.services->tour.showTutorial(window->findChild<Menu *>());
        QPointer<CoachMarkOverlay> tour = app.services->tour.overlay();
        QVERIFY(tour);
        QTRY_VERIFY(QApplication::focusWidget() && tour->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!app.services->tour.overlay());
        QVERIFY(app.core->preferences.value(AppTutorialGuide::kShownKey).toBool());
        QTRY_VERIFY(!tour || !tour->isVisible());
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_Tab);
        QWidget *reached = QApplication::focusWidget();
        QVERIFY2(reached, "Tab after the tour reached nothing");
        QCOMPARE(reached->window(), window.get());
        QVERIFY(reached->isVisible());
        QVERIFY(!window->overlayHost()->isAncestorOf(reached));
    }

    void menuListsTheDemoServers() {
        auto *menu = window->findChild<Menu *>();
        QVERIFY(menu);
        QTRY_COMPARE(menu->channelItems().size(), 3);
        QCOMPARE(menu->channelItems()[0]->label(), QStringLiteral("柯沃开黑官方"));
        QVERIFY(menu->gamesItem()->isActive());
        QVERIFY(menu->avatar());
        save(QStringLiteral("frame_signed_in.png"));
    }
};

KIVO_TEST(TestFrameDevServer)
#include "test_frame_devserver.moc"
