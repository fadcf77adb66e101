#pragma once

#include <QString>
#include <functional>

namespace kivo {

class ApiService;
class CloudServerStore;
class CloudServerWebSocketService;
class ImageLoader;
class Navigator;
class ServerListLoader;
class Toaster;
class UserService;

// What the rented-server pages may use; the route factory builds it.
struct CloudServerServices {
    ApiService &api;
    UserService &user;
    CloudServerStore &servers;
    CloudServerWebSocketService &consoles;
    ServerListLoader &serverList;
    ImageLoader &images;
    Toaster &toasts;
    Navigator &navigator;
    // Writes a text to the clipboard; false when that failed.
    std::function<bool(const QString &)> copyText;
};

} // namespace kivo
