#include "app/app_services.h"
#include "pages/game/category_game_page.h"
#include "pages/game/game_page.h"
#include "pages/game/hot_game_page.h"
#include "pages/game/room/game_path_dialog.h"
#include "pages/game/room/invite_friend_dialog.h"
#include "pages/game/room/room_detail_page.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "routes/app_router.h"
#include "routes/area_routes.h"
#include "services/api_service.h"
#include "services/game/room_join.h"
#include "services/game_launch_service.h"
#include "services/image_loader.h"
#include "services/picture_upload.h"
#include "services/room_share_action.h"
#include "services/toasts.h"
#include "utils/start_detached.h"

namespace kivo {

namespace {

// The path dialog's answer is the dialog's own business here.
QCoro::Task<void> discard(QCoro::Task<std::optional<bool>> task) { co_await task; }

QWidget *roomDetailPage(AppServices &services, const RouteState &s) {
    CoreServices &core = services.core;
    GameOnlineService *engine = &core.gameOnline;
    RoomDetailPage::Services pageServices{GameRoomsApi(core.api),
                                          GameRoomUsersApi(core.api),
                                          GameRoomChatApi(core.api),
                                          serverPictureUpload(core.api),
                                          core.user,
                                          core.webSocket,
                                          core.gameRoomPreferences,
                                          core.preferences,
                                          *s.router,
                                          services.images,
                                          [engine] { return engine->dispose(); },
                                          {},
                                          {},
                                          chatInviteCards(services),
                                          ProfileCardSource{&core.api, &core.friendSessions}};
    RoomDetailPage::Actions actions;
    GameShareService *share = &core.gameShare;
    actions.share = [share](const GameRoomInfo &room) {
        Toasts toasts;
        shareRoom(room, *share, toasts);
    };
    GameLaunchService *launcher = &services.gameLaunch;
    actions.launchGame = [launcher](const GameRoomInfo &room, QWidget *context) {
        startDetached(launcher->launchGame(room, QPointer<QWidget>(context)));
    };
    GamePathService *paths = &core.gamePaths;
    actions.gamePathSettings = [paths](const GameRoomInfo &room, QWidget *context) {
        startDetached(discard(showGamePathDialog(context, room, paths)));
    };
    InviteFriendDialog::Services inviteServices{core.api, core.channels, services.images};
    actions.inviteFriends = [inviteServices](const GameRoomInfo &room, const GameRoomUser &owner, QWidget *context) {
        (new InviteFriendDialog(context, inviteServices, room, owner))->open();
    };
    return new RoomDetailPage(s.param(QStringLiteral("roomId")), std::move(pageServices), std::move(actions));
}

} // namespace

std::vector<RouteDefinition> gameRoutes(AppServices &services) {
    ApiService *apiService = &services.core.api;
    ImageLoader *loader = &services.images;
    auto category = [apiService, loader](const RouteState &s) -> QWidget * {
        const QString classId = s.param(QStringLiteral("classId"));
        const QString className = s.extraText(QStringLiteral("className"));
        GameClassApi api(*apiService);
        Navigator &navigator = *s.router;
        ImageLoader &images = *loader;
        if (classId == GamePage::kHotId)
            return new HotGamePage(className, api, navigator, images);
        std::optional<QString> search;
        if (s.extra.toMap().contains(QStringLiteral("search")))
            search = s.extraText(QStringLiteral("search"));
        // Moving between classes, or searching again, keeps the category page and its state.
        if (auto *shown = qobject_cast<CategoryGamePage *>(s.router->currentPage())) {
            shown->setRoute(classId, className, search);
            return shown;
        }
        return new CategoryGamePage(classId, className, search, api, navigator, images);
    };
    auto rooms = [app = &services](const RouteState &s) -> QWidget * {
        AppServices &services = *app;
        GameRoomsPage::Route route{
            s.param(QStringLiteral("gameId")), s.extraText(QStringLiteral("gameTitle"), QStringLiteral("未知游戏")),
            s.extraText(QStringLiteral("gameClassId")), s.extraText(QStringLiteral("gameClassName"))};
        return new GameRoomsPage(std::move(route), GameRoomsApi(services.core.api), GameNodesApi(services.core.api),
                                 &services.core.user, services.core.webSocket, *s.router, services.images,
                                 engineJoin(services.core.gameOnline));
    };
    auto roomDetail = [app = &services](const RouteState &s) { return roomDetailPage(*app, s); };
    // The room list and the room page show inside the games frame too, with no class of its bar selected.
    return {
        RouteDefinition::makeShell(
            [apiService](const RouteState &s) -> RouteShell * {
                return new GamePage(GameClassApi(*apiService), *s.router);
            },
            {RouteDefinition::makePage(QStringLiteral("/games/:classId"), category),
             RouteDefinition::makePage(QStringLiteral("/games/rooms/:gameId"), rooms),
             RouteDefinition::makePage(QStringLiteral("/games/room-detail/:roomId"), roomDetail)}),
    };
}

} // namespace kivo
