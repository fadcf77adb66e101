#pragma once

#include "frame/tour/app_tutorial_guide.h"
#include "images/image_loader.h"
#include "pages/game/loading/game_loading_page.h"
#include "pages/game/room/game_launch_service.h"
#include "services/app_exit_service.h"
#include "services/core_services.h"
#include "services/game_online_presenter.h"
#include "services/tray_service.h"
#include "services/window_service.h"
#include "toasts/toast_manager.h"
#include "utils/task_scope.h"

namespace kivo {

// The app's services: the core services and those that need widgets. Start-up builds it once and
// destroys it before the application object; tests build their own. Screens get theirs through
// their area's services, which the route factories build from this set. It also decides what the
// member sees of what core announces: where a 401 and the play engine's room changes lead.
class AppServices {
public:
    // `toaster`: where screens' toasts go; the toast manager when null (tests hand their own).
    explicit AppServices(CoreServices &core, Toaster *toaster = nullptr);
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    CoreServices &core;
    ImageLoader images;
    ToastManager toasts;
    Toaster &toaster; // what the areas hand their screens for toasts
    WindowService windows;
    TrayService tray;
    AppExitService exit;
    AppTutorialGuide tour;
    GameOnlineDialogs gameOnlineScreen;
    GameOnlinePresenter gameOnlinePresenter;
    GameLaunchService gameLaunch;

private:
    QMetaObject::Connection m_sessionExpiry;
    QMetaObject::Connection m_sessionEnd;

public:
    // Work the route factories start for app-wide services and nobody awaits; it ends with the services.
    TaskScope tasks;
};

} // namespace kivo
