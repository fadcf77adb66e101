#include "services/user/session_services.h"

namespace kivo {

SessionDatabase *SessionServices::database = nullptr;
SessionPlayEngine *SessionServices::playEngine = nullptr;
SessionProcessMonitor *SessionServices::processMonitor = nullptr;
SessionInvitationServer *SessionServices::invitationServer = nullptr;

} // namespace kivo
