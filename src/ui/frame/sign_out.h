#pragma once

#include <qcoro/qcorotask.h>

namespace kivo {

class CoreServices;

// Ends the session on the server, then here. False when a step failed: the member stays signed in
// (as far as the failed step left it) and the REST client has shown its toast.
QCoro::Task<bool> signOut(CoreServices *services);

// The sign-in screen through the current navigator, when it has a context.
void goToLogin();

} // namespace kivo
