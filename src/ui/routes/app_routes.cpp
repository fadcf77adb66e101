#include "routes/app_routes.h"

#include "app/app_services.h"
#include "pages/channel/hot/hot_channel_page.h"
#include "pages/channel/invite/channel_invite_page.h"
#include "pages/frp/frp_page.h"
#include "pages/login_page/login_page.h"
#include "pages/store/store_page.h"
#include "routes/app_router.h"
#include "routes/area_routes.h"
#include "routes/frame_shell.h"

#include "utils/start_detached.h"

#include <QRegularExpression>

namespace kivo {

StoreServices storeServices(AppServices &services, Navigator &navigator) {
    ServerListLoader &serverList = services.core.serverList;
    return {services.core.api, services.core.webSocket,
            services.images,   services.toaster,
            navigator,         [&serverList] { startDetached(serverList.refreshServerList()); }};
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

LoginServices loginServices(AppServices &services, Navigator &navigator) {
    return {services.core.api, services.core.user, services.toaster, navigator};
}

const QList<AppRoutes::ManagePage> &AppRoutes::managePages() {
    static const QList<ManagePage> pages{
        {QStringLiteral("dashboard"), QStringLiteral("ServerDashboardPage"), true},
        {QStringLiteral("console"), QStringLiteral("ServerConsolePage"), true},
        {QStringLiteral("files"), QStringLiteral("ServerFilesPage"), true},
        {QStringLiteral("database"), QStringLiteral("ServerDatabasePage"), true},
        {QStringLiteral("backup"), QStringLiteral("ServerBackupPage"), true},
        {QStringLiteral("port"), QStringLiteral("ServerPortPage"), true},
        {QStringLiteral("launch-settings"), QStringLiteral("ServerLaunchSettingsPage"), true},
        {QStringLiteral("game-settings"), QStringLiteral("ServerGameSettingsPage"), true},
        {QStringLiteral("reinstall"), QStringLiteral("ServerReinstallPage"), true},
        {QStringLiteral("tutorial"), QStringLiteral("TutorialPage"), false},
        {QStringLiteral("upgrade"), QStringLiteral("ServerUpgradePage"), true},
        {QStringLiteral("renewal"), QStringLiteral("ServerRenewalPage"), true},
    };
    return pages;
}

QString AppRoutes::tabFromPath(const QString &path) {
    if (path.contains(QLatin1String("/online")))
        return QStringLiteral("online");
    for (const char *tab : {"all", "request", "blacklist", "add"})
        if (path.contains(QLatin1Char('/') + QLatin1String(tab)))
            return QLatin1String(tab);
    return QStringLiteral("online");
}

QString AppRoutes::categoryFromPath(const QString &path) {
    if (path.contains(QLatin1String("/hot-game")))
        return QStringLiteral("hot-game");
    static const QRegularExpression games(QStringLiteral("/games/([^/]+)"));
    const auto m = games.match(path);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("hot-game");
}

std::vector<RouteDefinition> AppRoutes::build(AppServices &services) {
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
    table.push_back(RouteDefinition::makeRedirect(
        QStringLiteral("/"), [](const RouteState &) { return std::optional<QString>(QStringLiteral("/login")); }));
    table.push_back(RouteDefinition::makePage(QStringLiteral("/login"), [&services](const RouteState &s) -> QWidget * {
        return new LoginPage(loginServices(services, *s.router));
    }));
    table.push_back(
        RouteDefinition::makePage(QStringLiteral("/invite/:code"), [&services](const RouteState &s) -> QWidget * {
            const ChannelServices area = channelServices(services, *s.router);
            return new ChannelInvitePage(s.param(QStringLiteral("code")), {area.api, area.user, area.channels,
                                                                           &area.images, area.toasts, area.navigator});
        }));
    table.push_back(RouteDefinition::makeShell(
        [&services](const RouteState &s) -> RouteShell * { return new FrameShell(frameServices(services, *s.router)); },
        std::move(routes)));
    return table;
}

} // namespace kivo
