#include "routes/area_routes.h"

namespace kivo {

PageBuilder placeholder(const QString &name, std::function<PlaceholderPage::Values(const RouteState &)> values) {
    return [name, values](const RouteState &state) -> QWidget * {
        return new PlaceholderPage(name, values ? values(state) : PlaceholderPage::Values{});
    };
}

ShellBuilder placeholderShell(const QString &name, PlaceholderShell::ValuesOf values) {
    return [name, values](const RouteState &) -> RouteShell * { return new PlaceholderShell(name, values); };
}

} // namespace kivo
