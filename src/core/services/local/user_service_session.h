#pragma once

#include "services/local/signed_in_user.h"

namespace kivo {

class UserService;

// The signed-in session as the per-user local services ask for it.
class UserServiceSession : public SignedInUser {
public:
    explicit UserServiceSession(UserService &users) : m_users(users) {}
    QCoro::Task<bool> isLoggedIn() override;
    QCoro::Task<std::optional<QString>> userId() override;

private:
    UserService &m_users;
};

} // namespace kivo
