#include "app/app_startup.h"
#include "app/main_app.h"
#include "app/secondary_window.h"
#include "app/startup_probe.h"
#include "routes/app_router.h"
#include "services/user/user_service.h"
#include "style/app_style.h"

#include <QApplication>
#include <QWidget>

namespace {

QCoro::Task<bool> isLoggedIn() { co_return kivo::UserService::instance().isLoggedIn(); }

// The stored session first: the platform services start only for a signed-in user.
QCoro::Task<void> startPlatformServices() { co_await kivo::UserService::instance().load(); }

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo"));
    QApplication::setOrganizationName(QStringLiteral("Kivo"));
    QApplication::setApplicationDisplayName(QStringLiteral("柯沃开黑"));

    const QStringList arguments = QApplication::arguments().mid(1);
    if (const auto secondary = kivo::SecondaryWindow::fromArguments(arguments)) {
        // A secondary window runs nothing but its own content.
        QWidget *window = secondary->createWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return QApplication::exec();
    }

    kivo::AppStyle::install();
    kivo::AppStartup startup(arguments);
    startup.setSignedInCheck(isLoggedIn);
    startup.setPlatformServices(startPlatformServices);
    if (kivo::StartupProbe::enabled()) {
        QObject::connect(&startup, &kivo::AppStartup::started, &startup, [&startup] {
            if (auto *mainApp = startup.app())
                kivo::StartupProbe::watch(mainApp->router().rootWidget());
        });
    }
    auto running = startup.run();
    return QApplication::exec();
}
