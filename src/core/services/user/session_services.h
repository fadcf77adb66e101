#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

// The per-user services that sign-in starts and sign-out stops. Start-up fills the slots of the
// session's SessionServices; a slot left empty is skipped, so the order stays fixed in UserService.

class SessionDatabase {
public:
    virtual ~SessionDatabase() = default;
    virtual QCoro::Task<void> open(QString userId) = 0; // throws when the database is unusable
    virtual QCoro::Task<void> close() = 0;
};

class SessionPlayEngine {
public:
    virtual ~SessionPlayEngine() = default;
    virtual QCoro::Task<void> init() = 0;    // rejoin the member's current room, if any
    virtual QCoro::Task<void> dispose() = 0; // leave everything
};

class SessionProcessMonitor {
public:
    virtual ~SessionProcessMonitor() = default;
    virtual QCoro::Task<void> startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
};

class SessionInvitationServer {
public:
    virtual ~SessionInvitationServer() = default;
    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> stop() = 0;
};

struct SessionServices {
    SessionDatabase *database = nullptr;
    SessionPlayEngine *playEngine = nullptr;
    SessionProcessMonitor *processMonitor = nullptr;
    SessionInvitationServer *invitationServer = nullptr;
};

} // namespace kivo
