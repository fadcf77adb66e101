#include "utils/paced_refresh.h"

#include <QDebug>
#include <exception>

namespace kivo {

PacedRefresh::PacedRefresh(std::function<QCoro::Task<void>()> run, int pauseMs) : m_run(std::move(run)) {
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    QObject::connect(&m_pause, &QTimer::timeout, [this] {
        if (m_again && !m_running) {
            m_again = false;
            m_tasks.start(runOnce());
        }
    });
}

void PacedRefresh::ask() {
    if (m_running || m_pause.isActive()) {
        m_again = true;
        return;
    }
    m_tasks.start(runOnce());
}

QCoro::Task<void> PacedRefresh::runOnce() {
    m_running = true;
    try {
        auto refresh = m_run();
        co_await m_tasks.guard(std::move(refresh));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("刷新失败: ") + QString::fromUtf8(e.what());
    }
    m_running = false;
    m_pause.start();
}

} // namespace kivo
