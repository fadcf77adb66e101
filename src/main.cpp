#include "app/app_startup.h"
#include "app/main_app.h"
#include "app/secondary_window.h"
#include "app/startup_probe.h"
#include "pages/updating_app/updating_app.h"
#include "routes/app_router.h"
#include "widgets/dialogs/file_download_dialog.h"
#include "services/api_service.h"
#include "services/platform/desktop_platform_service.h"
#include "services/session_access.h"

#include <QApplication>
#include <QWidget>

namespace {

// Signed in while the REST client's session holds a token.
QCoro::Task<bool> tokenStored() {
    auto *session = kivo::ApiService::instance().session();
    const auto token = session ? session->token() : std::nullopt;
    co_return token && !token->isEmpty();
}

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

    kivo::AppStartup startup(arguments);
    startup.setSignedInCheck(tokenStored);
    startup.setUpdateCheck(kivo::UpdatingApp::checkForUpdate,
                           [] { return new kivo::UpdatingApp(kivo::UpdateStatus::checking); });
    kivo::DesktopPlatformService::instance().setSaveFilePicker(kivo::FileDownloadDialog::pickSaveFile);
    if (kivo::StartupProbe::enabled()) {
        QObject::connect(&startup, &kivo::AppStartup::started, &startup, [&startup] {
            if (auto *mainApp = startup.app())
                kivo::StartupProbe::watch(mainApp->router().rootWidget());
        });
    }
    auto running = startup.run();
    return QApplication::exec();
}
