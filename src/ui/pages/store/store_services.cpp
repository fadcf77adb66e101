#include "pages/store/store_services.h"

#include "app/app_services.h"
#include "services/image_loader.h"

namespace kivo {

StoreServices StoreServices::from(AppServices &services) {
    CloudServerProvider &servers = services.core.cloudServers;
    // Until the server list loads through its own client, a redemption only asks its views to redraw.
    return {services.core.api, services.core.webSocket, services.images, [&servers] { emit servers.changed(); }};
}

} // namespace kivo
