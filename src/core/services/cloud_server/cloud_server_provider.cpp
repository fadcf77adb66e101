#include "services/cloud_server/cloud_server_provider.h"

namespace kivo {

void CloudServerProvider::setConnectionHooks(std::function<void()> disconnectAll, std::function<void()> clearServers) {
    m_disconnectAll = std::move(disconnectAll);
    m_clearServers = std::move(clearServers);
}

void CloudServerProvider::disconnectAll() {
    if (m_disconnectAll)
        m_disconnectAll();
}

void CloudServerProvider::resetServers() {
    if (m_clearServers)
        m_clearServers();
    m_loading = false;
    m_errorMessage.clear();
    emit changed();
}

} // namespace kivo
