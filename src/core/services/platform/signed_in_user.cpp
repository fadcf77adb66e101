#include "services/platform/signed_in_user.h"

namespace kivo {

namespace {
// Until the session service is linked in, nobody counts as signed in.
class NoSession : public SignedInUser {
public:
    QCoro::Task<bool> isLoggedIn() override { co_return false; }
    QCoro::Task<std::optional<QString>> userId() override { co_return std::nullopt; }
};
} // namespace

SignedInUser &SignedInUser::system() {
    static NoSession session;
    return session;
}

} // namespace kivo
