#include "app/app_services.h"
#include "pages/game/category_game_page.h"
#include "pages/game/game_page.h"
#include "pages/game/hot_game_page.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "routes/app_router.h"
#include "routes/area_routes.h"
#include "services/api_service.h"
#include "services/image_loader.h"

namespace kivo {

using Values = PlaceholderPage::Values;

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
    return {
        RouteDefinition::makeShell([apiService](const RouteState &s)
                                       -> RouteShell * { return new GamePage(GameClassApi(*apiService), *s.router); },
                                   {RouteDefinition::makePage(QStringLiteral("/games/:classId"), category)}),
        RouteDefinition::makePage(
            QStringLiteral("/games/rooms/:gameId"),
            [app = &services](const RouteState &s) -> QWidget * {
                AppServices &services = *app;
                GameRoomsPage::Route route{s.param(QStringLiteral("gameId")),
                                           s.extraText(QStringLiteral("gameTitle"), QStringLiteral("未知游戏")),
                                           s.extraText(QStringLiteral("gameClassId")),
                                           s.extraText(QStringLiteral("gameClassName"))};
                GameOnlineService *engine = &services.core.gameOnline;
                GameRoomsPage::EngineJoin join = [engine](QString id, QJsonValue node, QString nwid,
                                                          std::optional<QString> password) {
                    return engine->initialize(std::move(id), std::move(node), std::move(nwid), std::move(password));
                };
                return new GameRoomsPage(std::move(route), GameRoomsApi(services.core.api),
                                         GameNodesApi(services.core.api), &services.core.user, services.core.webSocket,
                                         *s.router, services.images, std::move(join));
            }),
        RouteDefinition::makePage(
            QStringLiteral("/games/room-detail/:roomId"),
            placeholder(QStringLiteral("RoomDetailPage"),
                        [](const RouteState &s) {
                            return Values{{QStringLiteral("roomId"), s.param(QStringLiteral("roomId"))}};
                        })),
    };
}

} // namespace kivo
