#pragma once

#include "services/user/session_services.h"

namespace kivo {

class GameOnlineService;

// The engine as sign-in and sign-out use it: sign-in waits for the rejoin at most a while, then goes
// on while the rejoin continues.
class GameOnlineSession final : public SessionPlayEngine {
public:
    explicit GameOnlineSession(GameOnlineService &engine, int rejoinWaitMs = 10000)
        : m_engine(engine), m_rejoinWaitMs(rejoinWaitMs) {}
    QCoro::Task<void> init() override;
    QCoro::Task<void> dispose() override;

private:
    GameOnlineService &m_engine;
    int m_rejoinWaitMs;
};

} // namespace kivo
