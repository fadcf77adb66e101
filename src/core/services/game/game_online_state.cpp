#include "services/game/game_online_state.h"

#include "utils/checked_number.h"

#include <cmath>

namespace kivo {

QString engineIdText(const QJsonValue &value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble() && std::floor(value.toDouble()) == value.toDouble()) {
        if (const auto whole = truncatedInt64(value.toDouble()))
            return QString::number(*whole);
    }
    return {};
}

void GameOnlineState::setTarget(QString gameRoomId, QJsonValue node, QString nwid, std::optional<QString> password,
                                bool isInit) {
    m_isInit = isInit;
    m_gameRoomId = std::move(gameRoomId);
    m_nodeConfig = std::move(node);
    m_nwid = std::move(nwid);
    m_password = std::move(password);
}

void GameOnlineState::forgetRoom() {
    m_gameRoomId.reset();
    m_nodeConfig.reset();
    m_nwid.reset();
    m_password.reset();
    m_authToken.reset();
    m_primaryPort.reset();
    m_nodePid.reset();
}

} // namespace kivo
