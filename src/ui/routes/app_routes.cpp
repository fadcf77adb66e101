#include "routes/app_routes.h"

#include "app/app_services.h"
#include "pages/login_page/login_page.h"
#include "routes/app_router.h"
#include "routes/area_routes.h"

#include <QRegularExpression>

namespace kivo {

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

std::vector<RouteDefinition> AppRoutes::signedOut(AppServices &services) {
    std::vector<RouteDefinition> table;
    table.push_back(RouteDefinition::makeRedirect(
        QStringLiteral("/"), [](const RouteState &) { return std::optional<QString>(QStringLiteral("/login")); }));
    table.push_back(RouteDefinition::makePage(QStringLiteral("/login"), [&services](const RouteState &s) -> QWidget * {
        // Built inside the stack it is shown in: moved there afterwards, the widgets its building already polished
        // (the fields' icon buttons) would be polished again under the application's style sheet.
        return new LoginPage(loginServices(services, *s.router), s.router->rootWidget());
    }));
    return table;
}

} // namespace kivo
