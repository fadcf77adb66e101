#pragma once

#include "recording_fakes.h"
#include "ui/front_navigator.h"
#include "ui/front_toaster.h"

#include "images/image_loader.h"
#include "pages/store/store_services.h"
#include "services/api_service.h"
#include "services/websocket_service.h"

#include <memory>

namespace kivo::test {

// What the store and its dialogs use, over a given server (a refused loopback port by default);
// counts the server-list refreshes it is asked for.
struct StoreServicesFixture {
    std::unique_ptr<ApiService> api;
    FakeSession session;
    std::unique_ptr<WebSocketService> webSocket;
    std::unique_ptr<ImageLoader> images;
    FrontToaster toaster;
    FrontNavigator navigator;
    int serverListRefreshes = 0;

    explicit StoreServicesFixture(const QString &baseUrl = QStringLiteral("http://127.0.0.1:9/api"),
                                  const QString &wsUrl = QStringLiteral("ws://127.0.0.1:9/ws")) {
        session.storedToken = QStringLiteral("token-1");
        api = std::make_unique<ApiService>(baseUrl);
        webSocket = std::make_unique<WebSocketService>(wsUrl, session);
        images = std::make_unique<ImageLoader>();
    }
    StoreServices services() {
        return {*api, *webSocket, *images, toaster, navigator, [this] { ++serverListRefreshes; }};
    }
};

} // namespace kivo::test
