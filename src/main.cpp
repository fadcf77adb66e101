#include "app/app_startup.h"
#include "app/main_app.h"
#include "app/qt_translations.h"
#include "app/secondary_window.h"
#include "app/startup_probe.h"
#include "pages/updating_app/updating_app.h"
#include "routes/app_router.h"
#include "services/channel/channel_provider.h"
#include "services/channel_invite_presenter.h"
#include "services/local/desktop_platform_service.h"
#include "services/local/http_service.h"
#include "services/local/http_service_impl.h"
#include "services/user/user_service.h"
#include "style/app_style.h"
#include "widgets/dialogs/file_download_dialog.h"

#include <QApplication>
#include <QWidget>

namespace {

QCoro::Task<bool> isLoggedIn() { co_return kivo::UserService::instance().isLoggedIn(); }

// The stored session first: the platform services start only for a signed-in user.
QCoro::Task<void> startPlatformServices() {
    auto loading = kivo::UserService::instance().load();
    co_await loading;
    auto starting = kivo::DesktopPlatformService::instance().initialize();
    co_await starting;
}

QCoro::Task<void> reloadServers() {
    auto loading = kivo::ChannelProvider::instance().loadChannels();
    co_await loading;
}

// The local invitation server's hand-over: raise the window, open a known server or ask to join.
void installInvitationPresenter() {
    static kivo::ChannelInvitePresenter presenter;
    presenter.setKnownServerLookup([](const QString &channelId) -> std::optional<QString> {
        const auto channel = kivo::ChannelProvider::instance().channelById(channelId);
        if (!channel)
            return std::nullopt;
        return channel->defaultChannel.value_or(QString());
    });
    presenter.setAfterJoin(reloadServers);
    kivo::HttpService::instance().impl().setPresenter(&presenter);
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo"));
    QApplication::setOrganizationName(QStringLiteral("Kivo"));
    QApplication::setApplicationDisplayName(QStringLiteral("柯沃开黑"));
    kivo::QtTranslations::install(&app);

    const QStringList arguments = QApplication::arguments().mid(1);
    if (const auto secondary = kivo::SecondaryWindow::fromArguments(arguments)) {
        // A secondary window runs nothing but its own content.
        QWidget *window = secondary->createWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return QApplication::exec();
    }

    kivo::AppStyle::install();
    kivo::registerLocalSessionServices();
    installInvitationPresenter();
    kivo::AppStartup startup(arguments);
    startup.setSignedInCheck(isLoggedIn);
    startup.setPlatformServices(startPlatformServices);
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
