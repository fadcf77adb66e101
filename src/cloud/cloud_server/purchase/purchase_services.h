#pragma once

#include "payments/payment_dialog.h"

#include <functional>

namespace kivo {

class Navigator;
class Toaster;
class UserService;

// What the game picker, the purchase page and its sections may use; the route factory builds it.
struct PurchaseServices {
    ApiService &api;
    WebSocketService &webSocket;
    ImageLoader &images;
    Toaster &toasts;
    Navigator &navigator;
    UserService &user;
    // Reloads the rented-server list after a paid purchase.
    std::function<void()> refreshServerList;

    PaymentServices payment() const { return {api, webSocket, images, toasts}; }
};

} // namespace kivo
