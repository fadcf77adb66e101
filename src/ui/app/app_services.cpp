#include "app/app_services.h"

#include "platform/engine_programs.h"

namespace kivo {

// The tray's "退出" and the exit service's hiding to the tray point at each other; the tray only
// calls the exit service once the set is complete.
AppServices::AppServices(CoreServices &core, Toaster *toaster)
    : core(core), toaster(toaster ? *toaster : toasts), windows(core.preferences), tray(windows, exit),
      exit(windows, tray, core.user, core.preferences), tour(core.preferences), gameOnlineScreen(core.gameOnline),
      gameLaunch(core.gamePaths, platform::ProcessControl::system(), this->toaster) {
    core.gameOnline.setScreen(&gameOnlineScreen);
}

AppServices::~AppServices() { core.gameOnline.setScreen(nullptr); }

} // namespace kivo
