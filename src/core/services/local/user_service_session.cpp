#include "services/local/user_service_session.h"

#include "services/user/user_service.h"

namespace kivo {

QCoro::Task<bool> UserServiceSession::isLoggedIn() { co_return m_users.isLoggedIn(); }

QCoro::Task<std::optional<QString>> UserServiceSession::userId() { co_return m_users.getUserId(); }

} // namespace kivo
