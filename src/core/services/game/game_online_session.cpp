#include "services/game/game_online_session.h"

#include "services/game/game_online_service.h"
#include "utils/bounded_wait.h"

#include <chrono>

namespace kivo {

QCoro::Task<void> GameOnlineSession::init() {
    auto rejoining = waitAtMost(m_engine.init(), std::chrono::milliseconds(m_rejoinWaitMs));
    co_await rejoining;
}

QCoro::Task<void> GameOnlineSession::dispose() {
    auto leaving = m_engine.dispose();
    co_await leaving;
}

} // namespace kivo
