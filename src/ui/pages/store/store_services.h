#pragma once

#include "widgets/payment/payment_dialog.h"

#include <functional>

namespace kivo {

class AppServices;

// What the store and its dialogs use of the app.
struct StoreServices {
    ApiService &api;
    WebSocketService &webSocket;
    ImageLoader &images;
    // Reloads the rented-server list after a redemption.
    std::function<void()> refreshServerList;

    PaymentServices payment() const { return {api, webSocket, images}; }
    static StoreServices from(AppServices &services);
};

} // namespace kivo
