#pragma once

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class Navigator;
class UserService;

// Ends the session on the server, then here. False when a step failed: the member stays signed in
// (as far as the failed step left it) and the REST client has shown its toast.
QCoro::Task<bool> signOut(ApiService *api, UserService *user);

// The sign-in screen through `navigator`, when it has a context.
void goToLogin(Navigator &navigator);

} // namespace kivo
