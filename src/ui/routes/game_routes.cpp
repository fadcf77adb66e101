#include "app/app_services.h"
#include "images/image_loader.h"
#include "pages/game/category_game_page.h"
#include "pages/game/game_page.h"
#include "pages/game/hot_game_page.h"
#include "pages/game/room/game_launch_service.h"
#include "pages/game/room/invite_friend_dialog.h"
#include "pages/game/room/room_detail_page.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "routes/app_router.h"
#include "routes/area_routes.h"
#include "services/api_service.h"
#include "services/game/room_join.h"
#include "services/picture_upload.h"
#include "services/room_share_action.h"
#include "toasts/toaster.h"

namespace kivo {

namespace {

QWidget *roomDetailPage(const GameServices &area, const RouteState &s) {
    GameOnlineService *engine = &area.engine;
    RoomDetailPage::Services pageServices{
        GameRoomsApi(area.api),
        GameRoomUsersApi(area.api),
        GameRoomChatApi(area.api),
        serverPictureUpload(area.api, area.toasts),
        area.user,
        area.webSocket,
        area.roomPreferences,
        area.preferences,
        area.navigator,
        area.images,
        area.toasts,
        [engine] { return engine->dispose(); },
        {},
        {},
        area.inviteCards,
        ProfileCardSource{&area.api, &area.friendSessions, &area.toasts, &area.navigator}};
    RoomDetailPage::Actions actions;
    GameShareService *share = &area.share;
    Toaster *toasts = &area.toasts;
    actions.share = [share, toasts](const GameRoomInfo &room) { shareRoom(room, *share, *toasts); };
    GameLaunchService *launcher = &area.launcher;
    actions.launchGame = [launcher](const GameRoomInfo &room, QWidget *context) {
        launcher->startLaunch(room, QPointer<QWidget>(context));
    };
    actions.gamePathSettings = [launcher](const GameRoomInfo &room, QWidget *context) {
        launcher->startPathSettings(room, context);
    };
    InviteFriendDialog::Services inviteServices{area.api, area.channels, area.images};
    actions.inviteFriends = [inviteServices](const GameRoomInfo &room, const GameRoomUser &owner, QWidget *context) {
        (new InviteFriendDialog(context, inviteServices, room, owner))->open();
    };
    return new RoomDetailPage(s.param(QStringLiteral("roomId")), std::move(pageServices), std::move(actions));
}

std::optional<QString> searchOf(const RouteState &s) {
    if (!s.extra.toMap().contains(QStringLiteral("search")))
        return std::nullopt;
    return s.extraText(QStringLiteral("search"));
}

} // namespace

GameServices gameServices(AppServices &services, Navigator &navigator) {
    CoreServices &core = services.core;
    return {core.api,
            core.user,
            core.webSocket,
            core.gameRoomPreferences,
            core.preferences,
            core.friendSessions,
            core.channels,
            core.gameOnline,
            core.gameShare,
            core.gamePaths,
            services.gameLaunch,
            services.images,
            services.toaster,
            navigator,
            chatInviteCards(services, navigator)};
}

std::vector<RouteDefinition> gameRoutes(AppServices &services) {
    AppServices *app = &services;
    auto category = [app](const RouteState &s) -> QWidget * {
        const GameServices area = gameServices(*app, *s.router);
        const QString classId = s.param(QStringLiteral("classId"));
        const QString className = s.extraText(QStringLiteral("className"));
        GameClassApi api(area.api);
        if (classId == GamePage::kHotId)
            return new HotGamePage(className, api, area.navigator, area.toasts, area.images);
        return new CategoryGamePage(classId, className, searchOf(s), api, area.navigator, area.images);
    };
    // Moving between classes, or searching again, keeps the category page and its state.
    auto categoryUpdate = [](QWidget *shown, const RouteState &s) {
        auto *page = qobject_cast<CategoryGamePage *>(shown);
        const QString classId = s.param(QStringLiteral("classId"));
        if (!page || classId == GamePage::kHotId)
            return false;
        page->setRoute(classId, s.extraText(QStringLiteral("className")), searchOf(s));
        return true;
    };
    RouteDefinition categoryRoute = RouteDefinition::makePage(QStringLiteral("/games/:classId"), category);
    categoryRoute.update = categoryUpdate;
    auto rooms = [app](const RouteState &s) -> QWidget * {
        const GameServices area = gameServices(*app, *s.router);
        GameRoomsPage::Route route{
            s.param(QStringLiteral("gameId")), s.extraText(QStringLiteral("gameTitle"), QStringLiteral("未知游戏")),
            s.extraText(QStringLiteral("gameClassId")), s.extraText(QStringLiteral("gameClassName"))};
        return new GameRoomsPage(std::move(route), GameRoomsApi(area.api), GameNodesApi(area.api), &area.user,
                                 area.webSocket, area.navigator, area.toasts, area.images, engineJoin(area.engine));
    };
    auto roomDetail = [app](const RouteState &s) { return roomDetailPage(gameServices(*app, *s.router), s); };
    // The room list and the room page are pages of their own, outside the games frame: the list has
    // its own title bar with a way back.
    return {
        RouteDefinition::makeShell(
            [app](const RouteState &s) -> RouteShell * {
                const GameServices area = gameServices(*app, *s.router);
                return new GamePage(GameClassApi(area.api), area.navigator);
            },
            {categoryRoute}),
        RouteDefinition::makePage(QStringLiteral("/games/rooms/:gameId"), rooms),
        RouteDefinition::makePage(QStringLiteral("/games/room-detail/:roomId"), roomDetail),
    };
}

} // namespace kivo
