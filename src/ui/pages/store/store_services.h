#pragma once

#include "payments/payment_dialog.h"

#include <functional>

namespace kivo {

class Navigator;
class Toaster;

// What the store and its dialogs may use; the route factory builds it.
struct StoreServices {
    ApiService &api;
    WebSocketService &webSocket;
    ImageLoader &images;
    Toaster &toasts;
    Navigator &navigator;
    // Reloads the rented-server list after a redemption.
    std::function<void()> refreshServerList;

    PaymentServices payment() const { return {api, webSocket, images, toasts}; }
};

} // namespace kivo
