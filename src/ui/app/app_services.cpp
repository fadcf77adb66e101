#include "app/app_services.h"

#include "frame/sign_out.h"
#include "navigation/navigator.h"
#include "overlay/overlay_host.h"
#include "platform/engine_programs.h"

namespace kivo {

// The tray's "退出" and the exit service's hiding to the tray point at each other; the tray only
// calls the exit service once the set is complete.
AppServices::AppServices(CoreServices &core, Toaster *toaster)
    : core(core), toaster(toaster ? *toaster : toasts), windows(core.preferences), tray(windows, exit),
      exit(windows, tray, core.user, core.preferences), tour(core.preferences), gameOnlineScreen(core.gameOnline),
      gameOnlinePresenter(core.gameOnline, gameOnlineScreen),
      gameLaunch(core.gamePaths, platform::ProcessControl::system(), this->toaster) {
    core.gameOnline.setScreen(&gameOnlineScreen);
    // Core has started the sign-out; the member is shown the sign-in screen.
    // What the member had open over the window belongs to the session and ends with it, before the sign-in
    // screen shows and before any of it sends again.
    m_sessionEnd = QObject::connect(&core.user, &UserService::loggedOut, &core.user, [] {
        if (OverlayHost *host = OverlayHost::main())
            host->abandonModals();
    });
    m_sessionExpiry = QObject::connect(&core.api, &ApiService::sessionExpired, &core.api, [] {
        if (Navigator *navigator = Navigator::current())
            goToLogin(*navigator);
    });
}

AppServices::~AppServices() {
    QObject::disconnect(m_sessionExpiry);
    QObject::disconnect(m_sessionEnd);
    core.gameOnline.setScreen(nullptr);
}

} // namespace kivo
