#pragma once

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
};

} // namespace kivo
