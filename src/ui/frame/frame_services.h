#pragma once

#include "pages/store/store_services.h"

namespace kivo {

class AppExitService;
class AppTutorialGuide;
class ChannelProvider;
class GameRoomProvider;
class PlatformService;
class Preferences;
class UpdateCheckService;
class UserService;

// What the signed-in frame (side menu, title bar, tour) and the member's settings pages may use;
// the route factory builds it.
struct FrameServices {
    ApiService &api;
    UserService &user;
    ChannelProvider &channels;
    GameRoomProvider &gameRooms; // the menu's way back to the room
    Preferences &preferences;
    PlatformService &platform;
    UpdateCheckService &updates;
    ImageLoader &images;
    AppExitService &exit;
    AppTutorialGuide &tour;
    Toaster &toasts;
    Navigator &navigator;
    StoreServices store; // the title bar's redeem-code and store shortcuts
};

} // namespace kivo
