#include "app/app_services.h"
#include "app/app_startup.h"
#include "app/main_app.h"
#include "app/qt_translations.h"
#include "app/secondary_window.h"
#include "app/startup_probe.h"
#include "dialogs/file_download_dialog.h"
#include "pages/channel/channel_invite_presenter.h"
#include "pages/updating_app/updating_app.h"
#include "platform/exit_requests.h"
#include "routes/app_router.h"
#include "services/local/http_service.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "utils/task_scope.h"

#include <QApplication>
#include <QWidget>

namespace {

QCoro::Task<bool> isLoggedIn(kivo::UserService *users) { co_return users->isLoggedIn(); }

// The start-up with the scope of the run it starts: both end together, the scope first.
struct StartupRun {
    StartupRun(QStringList arguments, kivo::AppServices &services) : startup(std::move(arguments), services) {}

    kivo::AppStartup startup;
    kivo::TaskScope tasks;
};

} // namespace

int main(int argc, char *argv[]) {
    kivo::StartupProbe::mark("main");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo"));
    QApplication::setOrganizationName(QStringLiteral("Kivo"));
    QApplication::setApplicationDisplayName(QStringLiteral("柯沃开黑"));
    kivo::StartupProbe::mark("application");
    kivo::QtTranslations::install(&app);
    kivo::FileDialogDateDelegate::installEverywhere(&app);

    const QStringList arguments = QApplication::arguments().mid(1);
    if (const auto secondary = kivo::SecondaryWindow::fromArguments(arguments)) {
        // A secondary window runs nothing but its own content.
        QWidget *window = secondary->createWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return QApplication::exec();
    }

    // Every service lives in this scope: all of them, with their timers and sockets, end before the
    // application object.
    kivo::CoreServices core(kivo::CoreServiceOptions::fromBuildSettings());
    kivo::ThemeProvider::instance().setPreferences(&core.preferences);
    kivo::StartupProbe::mark("core-services");
    kivo::AppServices services(core);
    kivo::StartupProbe::mark("app-services");
    // The session's end or a signal leaves the room and ends the node program as a normal exit does.
    services.exit.listenTo(kivo::platform::ExitRequests::system());
    kivo::AppStyle::install();
    kivo::StartupProbe::mark("services");
    kivo::ChannelInvitePresenter presenter(core.api, &services.images);
    presenter.install(core);

    StartupRun startupRun(arguments, services);
    kivo::AppStartup &startup = startupRun.startup;
    startup.setSignedInCheck([users = &core.user] { return isLoggedIn(users); });
    // The stored session comes first: the platform services start only for a signed-in user.
    startup.setSessionRestore([users = &core.user] { return users->load(); });
    startup.setPlatformServices([platform = &core.platform] { return platform->initialize(); });
    startup.setUpdateCheck(
        [updates = &core.updates] { return kivo::UpdatingApp::checkForUpdate(updates); },
        [updates = &core.updates] { return new kivo::UpdatingApp(*updates, kivo::UpdateStatus::checking); });
    core.platform.setSaveFilePicker(kivo::FileDownloadDialog::pickSaveFile);
    if (kivo::StartupProbe::enabled()) {
        QObject::connect(&startup, &kivo::AppStartup::started, &startup, [&startup] {
            if (auto *mainApp = startup.app())
                kivo::StartupProbe::watch(mainApp->router().rootWidget());
        });
    }
    startupRun.tasks.start(startup.run());
    const int code = QApplication::exec();
    // The screens go before the services they were handed.
    delete startup.window();
    core.invitations.setPresenter(nullptr);
    return code;
}
