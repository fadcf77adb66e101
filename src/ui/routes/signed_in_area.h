#pragma once

#include "routes/route_definition.h"

#include <vector>

namespace kivo {

class AppServices;

// The signed-in area's routes (AppRoutes::signedIn). The client keeps the area and the libraries only it uses
// in a module loaded here, on the first call; tests and benchmarks have it linked in.
class SignedInArea {
public:
    // Empty, with the reason logged, when the module cannot be loaded.
    static std::vector<RouteDefinition> routes(AppServices &services);
};

} // namespace kivo
