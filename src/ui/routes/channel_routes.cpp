#include "app/app_services.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/components/invite_dialog.h"
#include "pages/channel/settings/channel_settings_factory.h"
#include "pages/channel/text_channel_page.h"
#include "routes/app_router.h"
#include "routes/area_routes.h"

namespace kivo {

namespace {

ChannelInviteOpener inviteOpener(const ChannelServices &services) {
    InviteDialog::Services dialogServices{services.api, &services.images, services.toasts};
    return [dialogServices](QWidget *context, QString channelId, QString channelName, QString channelSonId) {
        auto *dialog = new InviteDialog(context, dialogServices, std::move(channelId), std::move(channelName),
                                        std::move(channelSonId));
        dialog->open();
    };
}

} // namespace

ChannelServices channelServices(AppServices &services, Navigator &navigator) {
    CoreServices &core = services.core;
    return {core.api,
            core.channels,
            core.user,
            core.webSocket,
            core.memberLists,
            core.preferences,
            core.friendSessions,
            services.images,
            services.toaster,
            navigator,
            chatInviteCards(services, navigator)};
}

RouteDefinition channelRoutes(AppServices &services) {
    AppServices *app = &services;
    auto shell = [app](const RouteState &s) -> RouteShell * {
        const ChannelServices area = channelServices(*app, *s.router);
        return new ChannelPage(
            {area.api, area.channels, area.user, area.webSocket, area.navigator, area.images, area.toasts},
            makeChannelSettingsOpeners(area), inviteOpener(area));
    };
    auto page = [app](const RouteState &s) -> QWidget * {
        const ChannelServices area = channelServices(*app, *s.router);
        return new TextChannelPage(s.param(QStringLiteral("channelId")), s.param(QStringLiteral("subChannel")),
                                   {area.api, area.channels, area.user, area.memberLists, area.preferences, area.images,
                                    area.navigator, area.toasts, &area.friendSessions, area.inviteCards});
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
