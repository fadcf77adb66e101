#include "routes/app_routes.h"
#include "routes/signed_in_area.h"

namespace kivo {

std::vector<RouteDefinition> SignedInArea::routes(AppServices &services) { return AppRoutes::signedIn(services); }

} // namespace kivo
