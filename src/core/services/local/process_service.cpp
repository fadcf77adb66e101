#include "services/local/process_service.h"

#include "platform/process_lister.h"

namespace kivo {

ProcessService::ProcessService(platform::ProcessLister *lister)
    : m_lister(lister), m_now([] { return QDateTime::currentDateTime(); }) {}

QList<ProcessInfo> ProcessService::getProcessList() const {
    auto &lister = m_lister ? *m_lister : platform::ProcessLister::system();
    const QDateTime listedAt = m_now();
    QList<ProcessInfo> processes;
    for (const auto &process : lister.list()) {
        processes.append(ProcessInfo{process.pid, process.name, process.windowTitles,
                                     process.startTime.isValid() ? process.startTime.toLocalTime() : listedAt});
    }
    return processes;
}

} // namespace kivo
