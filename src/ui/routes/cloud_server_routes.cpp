#include "app/app_services.h"
#include "pages/cloud_server/cloud_server_page.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "routes/area_routes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace kivo {

namespace {

using Values = PlaceholderPage::Values;

Values serverIdOf(const RouteState &s) { return {{QStringLiteral("serverId"), s.param(QStringLiteral("serverId"))}}; }

} // namespace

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

RouteDefinition cloudServerRoutes(AppServices &services) {
    std::vector<RouteDefinition> manage{
        RouteDefinition::makeRedirect(QStringLiteral("manage/:serverId"), [](const RouteState &s) {
            return std::optional<QString>(QStringLiteral("/cloud-server/manage/") +
                                          s.param(QStringLiteral("serverId")) + QStringLiteral("/dashboard"));
        })};
    for (const auto &page : AppRoutes::managePages()) {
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
                                   [](const RouteState &s) -> QWidget * {
                                       auto *page = new PlaceholderPage(QStringLiteral("SelectGamePage"));
                                       page->setBackAction([router = QPointer<AppRouter>(s.router)] {
                                           if (router)
                                               router->pop();
                                       });
                                       return page;
                                   }),
         RouteDefinition::makePage(QStringLiteral("select-package/:gameId/:gameName"),
                                   [](const RouteState &s) -> QWidget * {
                                       auto *page = new PlaceholderPage(
                                           QStringLiteral("SelectPackagePage"),
                                           {{QStringLiteral("gameId"), s.param(QStringLiteral("gameId"))},
                                            {QStringLiteral("gameName"), s.param(QStringLiteral("gameName"))}});
                                       page->setBackAction([router = QPointer<AppRouter>(s.router)] {
                                           if (router)
                                               router->go(QStringLiteral("/cloud-server/select-game"));
                                       });
                                       return page;
                                   }),
         RouteDefinition::makeShell(placeholderShell(QStringLiteral("ServerManagePage"), serverIdOf),
                                    std::move(manage))});
}

} // namespace kivo
