#include "routes/app_routes.h"

#include "app/app_services.h"
#include "pages/channel/hot/hot_channel_page.h"
#include "pages/channel/invite/channel_invite_page.h"
#include "pages/frp/frp_page.h"
#include "pages/store/store_page.h"
#include "routes/app_router.h"
#include "routes/area_routes.h"
#include "routes/frame_shell.h"

namespace kivo {

StoreServices storeServices(AppServices &services, Navigator &navigator) {
    ServerListLoader &serverList = services.core.serverList;
    TaskScope &tasks = services.tasks;
    return {services.core.api, services.core.webSocket,
            services.images,   services.toaster,
            navigator,         [&serverList, &tasks] { tasks.start(serverList.refreshServerList()); }};
}

FrameServices frameServices(AppServices &services, Navigator &navigator) {
    CoreServices &core = services.core;
    return {core.api,
            core.user,
            core.channels,
            core.gameRooms,
            core.preferences,
            core.platform,
            core.updates,
            services.images,
            services.exit,
            services.tour,
            services.toaster,
            navigator,
            storeServices(services, navigator)};
}

std::vector<RouteDefinition> AppRoutes::signedIn(AppServices &services) {
    std::vector<RouteDefinition> routes;
    routes.push_back(friendRoutes(services));
    routes.push_back(
        RouteDefinition::makePage(QStringLiteral("/hot-channel"), [&services](const RouteState &s) -> QWidget * {
            const ChannelServices area = channelServices(services, *s.router);
            return new HotChannelPage(area.api, &area.images, area.navigator);
        }));
    routes.push_back(
        RouteDefinition::makePage(QStringLiteral("/frp"), [](const RouteState &) -> QWidget * { return new FrpPage; }));
    routes.push_back(cloudServerRoutes(services));
    for (auto &route : gameRoutes(services))
        routes.push_back(std::move(route));
    routes.push_back(channelRoutes(services));
    routes.push_back(RouteDefinition::makePage(QStringLiteral("/store"), [&services](const RouteState &s) -> QWidget * {
        return new StorePage(storeServices(services, *s.router));
    }));

    std::vector<RouteDefinition> table;
    table.push_back(
        RouteDefinition::makePage(QStringLiteral("/invite/:code"), [&services](const RouteState &s) -> QWidget * {
            const ChannelServices area = channelServices(services, *s.router);
            // The page offers the invitation on the port this build's client listens on.
            return new ChannelInvitePage(s.param(QStringLiteral("code")),
                                         {area.api, area.user, area.channels, &area.images, area.toasts, area.navigator,
                                          ChannelInvitePage::handOverUrlAt(services.core.invitations.handOverPort())});
        }));
    table.push_back(RouteDefinition::makeShell(
        [&services](const RouteState &s) -> RouteShell * { return new FrameShell(frameServices(services, *s.router)); },
        std::move(routes)));
    return table;
}

std::vector<RouteDefinition> AppRoutes::build(AppServices &services) {
    std::vector<RouteDefinition> table = signedOut(services);
    for (RouteDefinition &route : signedIn(services))
        table.push_back(std::move(route));
    return table;
}

} // namespace kivo

// The module's one entry point, found by name when the client loads it.
extern "C" Q_DECL_EXPORT void kivo_signed_in_routes(kivo::AppServices *services,
                                                    std::vector<kivo::RouteDefinition> *routes) {
    *routes = kivo::AppRoutes::signedIn(*services);
}
