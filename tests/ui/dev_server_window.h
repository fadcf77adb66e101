#pragma once

#include "dev_server_process.h"
#include "test_helpers.h"
#include "ui/app_services_fixture.h"
#include "ui/window_input.h"

#include "api/user/user_api.h"
#include "app/main_window.h"
#include "dialogs/overlay_dialog.h"
#include "frame/tour/app_tutorial_guide.h"
#include "overlay/overlay_host.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "utils/date_formatter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <memory>
#include <optional>

namespace kivo::test {

// The whole client in its main window, signed in as the demo member against the development server: what the
// screenshot tests of every area start from. start() and stop() belong in initTestCase() and cleanupTestCase().
struct DevServerWindow {
    DevServerProcess devServer;
    AppServicesFixture app;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<MainWindow> window;
    // Set before start(): the server's clock and the client's start there and run on, so what depends on the
    // hour (the days a conversation's messages fall on, "N分钟前") is the same whenever the test runs.
    std::optional<QDateTime> now;

    // Today at this time of day: the days and hours fixed, the date near the client's own (an invitation's
    // expiry, a server's rent).
    static QDateTime todayAt(QTime time) { return QDateTime(QDate::currentDate(), time); }

    // False when the server did not start or the sign-in failed.
    [[nodiscard]] bool start() {
        const QString origin = devServer.start(now);
        if (origin.isEmpty())
            return false;
        if (now) {
            auto since = std::make_shared<QElapsedTimer>();
            since->start();
            DateFormatter::setClock([start = *now, since] { return start.addMSecs(since->elapsed()); });
        }
        app.build(origin + "/api", QString(origin).replace("http://", "ws://") + "/ws");
        app.core->preferences.setValue(AppTutorialGuide::kShownKey, true);
        AppStyle::install();
        const QJsonObject payload =
            await(UserApi(app.core->api).pwdLogin(QStringLiteral("13800138000"), QStringLiteral("kivo1234")));
        await(app.core->user.saveUserInfo(payload));
        if (!app.core->user.isLoggedIn())
            return false;

        window = std::make_unique<MainWindow>();
        window->resize(1280, 800);
        OverlayHost::setMain(window->overlayHost());
        app.services->gameOnlineScreen.setHost(window->overlayHost());
        router =
            std::make_unique<AppRouter>(AppRoutes::build(*app.services),
                                        [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        Navigator::install(router.get());
        window->setScreen(router->rootWidget());
        window->show();
        return true;
    }

    void stop() {
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        if (window) {
            await(app.core->user.logout());
            Navigator::install(nullptr);
            OverlayHost::setMain(nullptr);
            window.reset();
            router.reset();
        }
        app.tearDown();
        if (now)
            DateFormatter::setClock({});
    }

    // Closes every dialog a test left open and waits until none is left.
    void closeDialogs() {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(window->overlayHost()))
            dialog->close();
        QTRY_VERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
    }

    // A left click where the user sees `point` of `widget` (false when nothing lies there).
    static bool clickWhereShown(QWidget *widget, QPoint point) { return test::clickWhereShown(widget, point); }

    // The window in the dark and the light theme, as <name>_dark.png and <name>_light.png under tests/gallery/.
    [[nodiscard]] bool shoot(const QString &name) { return shoot(window.get(), name); }
    // The same of another widget.
    [[nodiscard]] bool shoot(QWidget *widget, const QString &name) {
        const QString folder = buildPath(QStringLiteral("gallery"));
        if (!QDir().mkpath(folder))
            return false;
        // The theme shown first, then the other, which stays: restyling the whole window is most of a shot's
        // time, so each shot restyles once (start() connected the style to the theme).
        const auto suffix = [](ThemeType type) { return type == ThemeType::light ? "light" : "dark"; };
        ThemeType type = ThemeProvider::instance().themeType() == ThemeType::light ? ThemeType::light : ThemeType::dark;
        for (int pass = 0; pass < 2; ++pass) {
            if (ThemeProvider::instance().themeType() != type) {
                ThemeProvider::instance().setThemeType(type);
                QCoreApplication::processEvents();
            }
            if (!widget->grab().save(QDir(folder).filePath(name + "_" + suffix(type) + ".png")))
                return false;
            type = type == ThemeType::light ? ThemeType::dark : ThemeType::light;
        }
        return true;
    }
};

} // namespace kivo::test
