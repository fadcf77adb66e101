#include "frame/sign_out.h"

#include "api/user/user_api.h"
#include "navigation/navigator.h"
#include "services/user/user_service.h"

namespace kivo {

QCoro::Task<bool> signOut(ApiService *api, UserService *user) {
    try {
        UserApi users(*api);
        auto loggingOut = users.logout();
        // unguarded: the user service lives as long as the client; a sign-out runs to its end
        co_await loggingOut;
        // The server has voided the token: nothing more goes out with it, and what it still answers for
        // requests of this session is not the member's concern.
        user->tokenVoided();
        auto clearing = user->logout();
        // unguarded: as above
        co_await clearing;
    } catch (const std::exception &) {
        co_return false;
    }
    co_return true;
}

void goToLogin(Navigator &navigator) {
    if (navigator.hasContext())
        navigator.go(QStringLiteral("/login"));
}

} // namespace kivo
