#include "services/game/game_loading_state.h"

namespace kivo {

void GameLoadingState::reset() {
    m_closed = false;
    update(initialMessage(), 0.0);
}

void GameLoadingState::update(const QString &message, double progress) {
    m_message = message;
    m_progress = progress;
    emit changed();
}

bool GameLoadingState::markClosed() {
    if (m_closed)
        return false;
    m_closed = true;
    return true;
}

} // namespace kivo
