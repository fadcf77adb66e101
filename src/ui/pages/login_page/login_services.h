#pragma once

#include <QImage>
#include <functional>

namespace kivo {

class ApiService;
class Navigator;
class Toaster;
class UserService;

// What the sign-in screen may use; the route factory builds it.
struct LoginServices {
    ApiService &api;
    UserService &user;
    Toaster &toasts;
    Navigator &navigator;
    // Reads the hero picture (on a worker thread); the bundled picture when unset.
    std::function<QImage()> heroPicture = {};
};

} // namespace kivo
