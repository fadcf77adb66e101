#pragma once

#include "navigation/route_state.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kivo {

class RouteShell;

using PageBuilder = std::function<QWidget *(const RouteState &)>;
using ShellBuilder = std::function<RouteShell *(const RouteState &)>;
using RouteRedirect = std::function<std::optional<QString>(const RouteState &)>;
// Hands the page shown for this route other parameters; false when it cannot follow them.
using PageUpdater = std::function<bool(QWidget *page, const RouteState &)>;

// One entry of the route table. A path route matches segments ("/a/:b" at the top, "a/:b" below a
// path route); a shell route has no path and frames whatever its children show.
struct RouteDefinition {
    QString path;
    PageBuilder page;
    // When given, going to another location of this route keeps the shown page if it takes the state.
    PageUpdater update;
    ShellBuilder shell;
    RouteRedirect redirect;
    std::vector<RouteDefinition> routes;

    bool isShell() const { return static_cast<bool>(shell); }

    static RouteDefinition makePage(QString path, PageBuilder page, std::vector<RouteDefinition> children = {}) {
        RouteDefinition d;
        d.path = std::move(path);
        d.page = std::move(page);
        d.routes = std::move(children);
        return d;
    }
    static RouteDefinition makeRedirect(QString path, RouteRedirect redirect) {
        RouteDefinition d;
        d.path = std::move(path);
        d.redirect = std::move(redirect);
        return d;
    }
    static RouteDefinition makeShell(ShellBuilder shell, std::vector<RouteDefinition> children) {
        RouteDefinition d;
        d.shell = std::move(shell);
        d.routes = std::move(children);
        return d;
    }
};

} // namespace kivo
