#include "app/app_services.h"
#include "build_settings.h"
#include "pages/cloud_server/cloud_server_page.h"
#include "pages/cloud_server/select_game_page.h"
#include "pages/cloud_server/select_package/select_package_page.h"
#include "pages/cloud_server/server_manage/console/server_console_page.h"
#include "pages/cloud_server/server_manage/dashboard/server_dashboard_page.h"
#include "pages/cloud_server/server_manage/files/server_files_page.h"
#include "pages/cloud_server/server_manage/server_manage_page.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "routes/area_routes.h"
#include "utils/start_detached.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>

namespace kivo {

namespace {

using Values = PlaceholderPage::Values;

Values serverIdOf(const RouteState &s) { return {{QStringLiteral("serverId"), s.param(QStringLiteral("serverId"))}}; }

} // namespace

ServerManageServices serverManageServices(AppServices &services, Navigator &navigator) {
    CoreServices &core = services.core;
    return {core.api,
            core.cloudServers,
            core.cloudConsoles,
            services.images,
            services.toaster,
            navigator,
            QString::fromUtf8(build::kHelpUrl),
            [](const QUrl &url) { return QDesktopServices::openUrl(url); },
            &core.uploadingFiles};
}

CloudServerServices cloudServerServices(AppServices &services, Navigator &navigator) {
    CoreServices &core = services.core;
    return {core.api,
            core.user,
            core.cloudServers,
            core.cloudConsoles,
            core.serverList,
            services.images,
            services.toaster,
            navigator,
            [](const QString &text) {
                QClipboard *clipboard = QGuiApplication::clipboard();
                if (!clipboard)
                    return false;
                clipboard->setText(text);
                return true;
            }};
}

PurchaseServices purchaseServices(AppServices &services, Navigator &navigator) {
    ServerListLoader &serverList = services.core.serverList;
    CoreServices &core = services.core;
    return {core.api, core.webSocket, services.images, services.toaster, navigator, core.user, [&serverList] {
                startDetached(serverList.refreshServerList());
            }};
}

RouteDefinition cloudServerRoutes(AppServices &services) {
    AppServices *app = &services;
    std::vector<RouteDefinition> manage{
        RouteDefinition::makeRedirect(QStringLiteral("manage/:serverId"), [](const RouteState &s) {
            return std::optional<QString>(QStringLiteral("/cloud-server/manage/") +
                                          s.param(QStringLiteral("serverId")) + QStringLiteral("/dashboard"));
        })};
    for (const auto &page : AppRoutes::managePages()) {
        const QString path = QStringLiteral("manage/:serverId/") + page.name;
        if (page.name == QLatin1String("files")) {
            manage.push_back(RouteDefinition::makePage(path, [app](const RouteState &s) -> QWidget * {
                return new ServerFilesPage(serverManageServices(*app, *s.router), s.param(QStringLiteral("serverId")));
            }));
            continue;
        }
        if (page.name == QLatin1String("dashboard") || page.name == QLatin1String("console")) {
            const bool console = page.name == QLatin1String("console");
            manage.push_back(RouteDefinition::makePage(path, [app, console](const RouteState &s) -> QWidget * {
                const ServerManageServices area = serverManageServices(*app, *s.router);
                const QString id = s.param(QStringLiteral("serverId"));
                if (console)
                    return new ServerConsolePage(area, id);
                return new ServerDashboardPage(area, id);
            }));
            continue;
        }
        manage.push_back(RouteDefinition::makePage(
            QStringLiteral("manage/:serverId/") + page.name,
            placeholder(page.page,
                        page.takesServerId ? std::function<Values(const RouteState &)>(serverIdOf) : nullptr)));
    }
    return RouteDefinition::makePage(
        QStringLiteral("/cloud-server"),
        [&services](const RouteState &s) -> QWidget * {
            return new CloudServerPage(cloudServerServices(services, *s.router));
        },
        {RouteDefinition::makePage(QStringLiteral("select-game"),
                                   [&services](const RouteState &s) -> QWidget * {
                                       return new SelectGamePage(purchaseServices(services, *s.router),
                                                                 [router = QPointer<AppRouter>(s.router)] {
                                                                     if (router)
                                                                         router->pop();
                                                                 });
                                   }),
         RouteDefinition::makePage(QStringLiteral("select-package/:gameId/:gameName"),
                                   [&services](const RouteState &s) -> QWidget * {
                                       return new SelectPackagePage(
                                           purchaseServices(services, *s.router), s.param(QStringLiteral("gameId")),
                                           s.param(QStringLiteral("gameName")),
                                           [router = QPointer<AppRouter>(s.router)] {
                                               if (router)
                                                   router->go(QStringLiteral("/cloud-server/select-game"));
                                           });
                                   }),
         RouteDefinition::makeShell(
             [app](const RouteState &s) -> RouteShell * {
                 return new ServerManagePage(serverManageServices(*app, *s.router),
                                             s.param(QStringLiteral("serverId")));
             },
             std::move(manage))});
}

} // namespace kivo
