#include "app/app_services.h"
#include "build_settings.h"
#include "cloud_server/cloud_server_page.h"
#include "cloud_server/select_game_page.h"
#include "cloud_server/select_package/select_package_page.h"
#include "cloud_server/server_manage/backup/server_backup_page.h"
#include "cloud_server/server_manage/console/server_console_page.h"
#include "cloud_server/server_manage/dashboard/server_dashboard_page.h"
#include "cloud_server/server_manage/database/server_database_page.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "cloud_server/server_manage/game_settings/server_game_settings_page.h"
#include "cloud_server/server_manage/launch_settings/server_launch_settings_page.h"
#include "cloud_server/server_manage/port/server_port_page.h"
#include "cloud_server/server_manage/reinstall/server_reinstall_page.h"
#include "cloud_server/server_manage/renewal/server_renewal_page.h"
#include "cloud_server/server_manage/server_manage_page.h"
#include "cloud_server/server_manage/tutorial/tutorial_page.h"
#include "cloud_server/server_manage/upgrade/server_upgrade_page.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "routes/area_routes.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>

namespace kivo {

namespace {

using Values = PlaceholderPage::Values;

Values serverIdOf(const RouteState &s) { return {{QStringLiteral("serverId"), s.param(QStringLiteral("serverId"))}}; }

ServerOrderServices serverOrderServices(AppServices &services, Navigator &navigator) {
    ServerListLoader &serverList = services.core.serverList;
    return {serverManageServices(services, navigator), services.core.webSocket,
            [&serverList] { return serverList.refreshServerList(); }};
}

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
            &core.uploadingFiles,
            &core.platform};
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
    TaskScope &tasks = services.tasks;
    CoreServices &core = services.core;
    return {core.api, core.webSocket, services.images, services.toaster, navigator, core.user, [&serverList, &tasks] {
                tasks.start(serverList.refreshServerList());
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
        using Make = QWidget *(*)(const ServerManageServices &, const QString &);
        static const QHash<QString, Make> built{
            {QStringLiteral("dashboard"),
             [](const ServerManageServices &a, const QString &id) -> QWidget * {
                 return new ServerDashboardPage(a, id);
             }},
            {QStringLiteral("console"),
             [](const ServerManageServices &a, const QString &id) -> QWidget * {
                 return new ServerConsolePage(a, id);
             }},
            {QStringLiteral("launch-settings"),
             [](const ServerManageServices &a, const QString &id) -> QWidget * {
                 return new ServerLaunchSettingsPage(a, id);
             }},
            {QStringLiteral("game-settings"),
             [](const ServerManageServices &a, const QString &id) -> QWidget * {
                 return new ServerGameSettingsPage(a, id);
             }},
            {QStringLiteral("database"),
             [](const ServerManageServices &a, const QString &id) -> QWidget * {
                 return new ServerDatabasePage(a, id);
             }},
            {QStringLiteral("files"),
             [](const ServerManageServices &a, const QString &id) -> QWidget * { return new ServerFilesPage(a, id); }},
            {QStringLiteral("backup"),
             [](const ServerManageServices &a, const QString &id) -> QWidget * { return new ServerBackupPage(a, id); }},
            {QStringLiteral("port"),
             [](const ServerManageServices &a, const QString &id) -> QWidget * { return new ServerPortPage(a, id); }}};
        if (const Make make = built.value(page.name)) {
            manage.push_back(RouteDefinition::makePage(path, [app, make](const RouteState &s) -> QWidget * {
                return make(serverManageServices(*app, *s.router), s.param(QStringLiteral("serverId")));
            }));
            continue;
        }
        if (page.name == QLatin1String("renewal") || page.name == QLatin1String("upgrade") ||
            page.name == QLatin1String("reinstall")) {
            const QString name = page.name;
            manage.push_back(RouteDefinition::makePage(path, [app, name](const RouteState &s) -> QWidget * {
                ServerOrderServices area = serverOrderServices(*app, *s.router);
                const QString id = s.param(QStringLiteral("serverId"));
                if (name == QLatin1String("renewal"))
                    return new ServerRenewalPage(std::move(area), id);
                if (name == QLatin1String("upgrade"))
                    return new ServerUpgradePage(std::move(area), id);
                return new ServerReinstallPage(std::move(area), id);
            }));
            continue;
        }
        if (page.name == QLatin1String("tutorial")) {
            manage.push_back(RouteDefinition::makePage(path, [](const RouteState &) -> QWidget * {
                return new TutorialPage({QString::fromUtf8(build::kSupportName),
                                         QString::fromUtf8(build::kSupportWeChat),
                                         QString::fromUtf8(build::kSupportQq)});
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
