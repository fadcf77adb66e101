#include "app/app_services.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/components/invite_dialog.h"
#include "pages/channel/settings/channel_settings_factory.h"
#include "pages/channel/text_channel_page.h"
#include "routes/app_router.h"
#include "routes/area_routes.h"

namespace kivo {

namespace {

ChannelInviteOpener inviteOpener(AppServices &services) {
    AppServices *app = &services;
    return [app](QWidget *context, QString channelId, QString channelName, QString channelSonId) {
        auto *dialog = new InviteDialog(context, {app->core.api, &app->images}, std::move(channelId),
                                        std::move(channelName), std::move(channelSonId));
        dialog->open();
    };
}

} // namespace

RouteDefinition channelRoutes(AppServices &services) {
    AppServices *app = &services;
    auto shell = [app](const RouteState &s) -> RouteShell * {
        CoreServices &core = app->core;
        return new ChannelPage({core.api, core.channels, core.user, core.webSocket, *s.router, app->images},
                               makeChannelSettingsOpeners(*app), inviteOpener(*app));
    };
    auto page = [app](const RouteState &s) -> QWidget * {
        CoreServices &core = app->core;
        return new TextChannelPage(s.param(QStringLiteral("channelId")), s.param(QStringLiteral("subChannel")),
                                   {core.api, core.channels, core.user, core.memberLists, core.preferences, app->images,
                                    *s.router, &core.friendSessions, chatInviteCards(*app)});
    };
    // Another channel keeps the page: its member column stays loaded and follows a change of server.
    RouteDefinition channel = RouteDefinition::makePage(QStringLiteral("/channel/:channelId/:subChannel"), page);
    channel.update = [](QWidget *shown, const RouteState &s) {
        auto *text = qobject_cast<TextChannelPage *>(shown);
        if (!text)
            return false;
        text->setChannel(s.param(QStringLiteral("channelId")), s.param(QStringLiteral("subChannel")));
        return true;
    };
    return RouteDefinition::makeShell(
        shell, {RouteDefinition::makeRedirect(QStringLiteral("/channel/:channelId"),
                                              [](const RouteState &s) {
                                                  return std::optional<QString>(QStringLiteral("/channel/") +
                                                                                s.param(QStringLiteral("channelId")) +
                                                                                QLatin1Char('/') +
                                                                                s.param(QStringLiteral("subChannel")));
                                              }),
                channel});
}

} // namespace kivo
