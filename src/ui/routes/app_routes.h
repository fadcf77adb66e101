#pragma once

#include "routes/route_definition.h"

#include <QString>
#include <vector>

namespace kivo {

class AppServices;

// The client's route table.
class AppRoutes {
public:
    // The whole table; the pages are built over the services they are handed.
    static std::vector<RouteDefinition> build(AppServices &services);
    // Its parts: the start and the sign-in screen; the signed-in area (the frame shell and its pages, and the
    // invitation page beside it), which the client reaches through SignedInArea.
    static std::vector<RouteDefinition> signedOut(AppServices &services);
    static std::vector<RouteDefinition> signedIn(AppServices &services);

    // The friends hub's tab named by a path ("online" unless another tab is named).
    static QString tabFromPath(const QString &path);
    // The games tab's category named by a path ("hot-game" unless "/games/<id>" names one).
    static QString categoryFromPath(const QString &path);

    // The pages of a server's management shell, by the page name of "manage/:serverId/<name>".
    struct ManagePage {
        QString name;
        QString page;
        bool takesServerId;
    };
    static const QList<ManagePage> &managePages();
};

} // namespace kivo
