#pragma once

#include "services/user/session_services.h"

namespace kivo {

// The local invitation server: start() binds it while a user is signed in, stop() closes it.
// Both come from the per-user session slot, so sign-in and sign-out drive it.
class HttpServiceInterface : public SessionInvitationServer {};

} // namespace kivo
