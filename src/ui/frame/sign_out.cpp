#include "frame/sign_out.h"

#include "api/user/user_api.h"
#include "services/core_services.h"
#include "services/navigator.h"
#include "services/user/user_service.h"

namespace kivo {

QCoro::Task<bool> signOut(CoreServices *services) {
    try {
        UserApi api(services->api);
        auto loggingOut = api.logout();
        co_await loggingOut;
        auto clearing = services->user.logout();
        co_await clearing;
    } catch (const std::exception &) {
        co_return false;
    }
    co_return true;
}

void goToLogin() {
    if (Navigator *navigator = Navigator::current(); navigator && navigator->hasContext())
        navigator->go(QStringLiteral("/login"));
}

} // namespace kivo
