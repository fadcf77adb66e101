#include "services/local/signed_in_user.h"

#include "services/user/user_service.h"

namespace kivo {

namespace {
class UserServiceSession : public SignedInUser {
public:
    QCoro::Task<bool> isLoggedIn() override { co_return UserService::instance().isLoggedIn(); }
    QCoro::Task<std::optional<QString>> userId() override { co_return UserService::instance().getUserId(); }
};
} // namespace

SignedInUser &SignedInUser::system() {
    static UserServiceSession session;
    return session;
}

} // namespace kivo
