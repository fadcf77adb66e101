#include "app/app_services.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/settings/channel_settings_factory.h"
#include "pages/channel/text_channel_page.h"
#include "routes/app_router.h"
#include "routes/area_routes.h"
#include "widgets/dialogs/overlay_dialog.h"

#include <QVBoxLayout>

namespace kivo {

using Values = PlaceholderPage::Values;

namespace {

// Stands in for the invitation dialog until it is built: its name and the values it would be given.
void openPlaceholderDialog(QWidget *context, const QString &name, const Values &values) {
    auto *dialog = new OverlayDialog(context);
    dialog->setBarrierDismissible(true);
    auto *layout = new QVBoxLayout(dialog->panel());
    layout->setContentsMargins(24, 24, 24, 24);
    auto *page = new PlaceholderPage(name, values, dialog->panel());
    page->setMinimumSize(360, 160);
    layout->addWidget(page);
    dialog->open();
}

ChannelInviteOpener placeholderInvite() {
    return [](QWidget *context, QString channelId, QString channelName, QString channelSonId) {
        openPlaceholderDialog(context, QStringLiteral("InviteDialog"),
                              {{QStringLiteral("channelId"), channelId},
                               {QStringLiteral("channelName"), channelName},
                               {QStringLiteral("channelSonId"), channelSonId}});
    };
}

} // namespace

RouteDefinition channelRoutes(AppServices &services) {
    AppServices *app = &services;
    auto shell = [app](const RouteState &s) -> RouteShell * {
        CoreServices &core = app->core;
        return new ChannelPage({core.api, core.channels, core.user, core.webSocket, *s.router, app->images},
                               makeChannelSettingsOpeners(*app), placeholderInvite());
    };
    auto page = [app](const RouteState &s) -> QWidget * {
        CoreServices &core = app->core;
        return new TextChannelPage(s.param(QStringLiteral("channelId")), s.param(QStringLiteral("subChannel")),
                                   {core.api, core.channels, core.user, core.memberLists, core.preferences, app->images,
                                    *s.router, &core.friendSessions});
    };
    return RouteDefinition::makeShell(
        shell, {RouteDefinition::makeRedirect(QStringLiteral("/channel/:channelId"),
                                              [](const RouteState &s) {
                                                  return std::optional<QString>(QStringLiteral("/channel/") +
                                                                                s.param(QStringLiteral("channelId")) +
                                                                                QLatin1Char('/') +
                                                                                s.param(QStringLiteral("subChannel")));
                                              }),
                RouteDefinition::makePage(QStringLiteral("/channel/:channelId/:subChannel"), page)});
}

} // namespace kivo
