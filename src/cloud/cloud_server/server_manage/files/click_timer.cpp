#include "cloud_server/server_manage/files/click_timer.h"

namespace kivo {

void ClickTimer::start(int ms, std::function<void()> onTimeout) {
    stop();
    m_timer.setSingleShot(true);
    m_connection = connect(&m_timer, &QTimer::timeout, this, std::move(onTimeout));
    m_timer.start(ms);
}

void ClickTimer::stop() {
    m_timer.stop();
    disconnect(m_connection);
}

} // namespace kivo
