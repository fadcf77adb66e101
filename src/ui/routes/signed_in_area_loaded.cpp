#include "routes/signed_in_area.h"

#include "platform/module_library.h"

#include <QDebug>

namespace kivo {

std::vector<RouteDefinition> SignedInArea::routes(AppServices &services) {
    using Entry = void (*)(AppServices *, std::vector<RouteDefinition> *);
    QString error;
    const auto entry = reinterpret_cast<Entry>(
        platform::moduleFunction(QStringLiteral("kivo_signed_in"), "kivo_signed_in_routes", &error));
    std::vector<RouteDefinition> routes;
    if (!entry) {
        qCritical() << "登录后的页面无法加载:" << error;
        return routes;
    }
    entry(&services, &routes);
    return routes;
}

} // namespace kivo
