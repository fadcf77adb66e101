#include "app/app_services.h"
#include "routes/area_routes.h"

namespace kivo {

using Values = PlaceholderPage::Values;

RouteDefinition channelRoutes(AppServices &) {
    auto values = [](const RouteState &s) {
        Values v{{QStringLiteral("channelId"), s.param(QStringLiteral("channelId"))}};
        if (s.params.contains(QStringLiteral("subChannel")))
            v.append({QStringLiteral("subChannel"), s.param(QStringLiteral("subChannel"))});
        return v;
    };
    return RouteDefinition::makeShell(
        placeholderShell(QStringLiteral("ChannelPage"), values),
        {RouteDefinition::makeRedirect(QStringLiteral("/channel/:channelId"),
                                       [](const RouteState &s) {
                                           return std::optional<QString>(
                                               QStringLiteral("/channel/") + s.param(QStringLiteral("channelId")) +
                                               QLatin1Char('/') + s.param(QStringLiteral("subChannel")));
                                       }),
         RouteDefinition::makePage(QStringLiteral("/channel/:channelId/:subChannel"),
                                   placeholder(QStringLiteral("TextChannelPage"), [](const RouteState &s) {
                                       return Values{
                                           {QStringLiteral("channelId"), s.param(QStringLiteral("channelId"))},
                                           {QStringLiteral("subChannel"), s.param(QStringLiteral("subChannel"))}};
                                   }))});
}

} // namespace kivo
