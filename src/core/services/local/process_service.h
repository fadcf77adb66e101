#pragma once

#include "models/sys/process.h"

#include <QList>
#include <functional>

namespace kivo {

namespace platform {
class ProcessLister;
}

// The running processes of this PC, from the platform layer.
class ProcessService {
public:
    // Null: the system's lister.
    explicit ProcessService(platform::ProcessLister *lister = nullptr);

    // A process whose start time the system would not tell gets the moment of the listing.
    QList<ProcessInfo> getProcessList() const;

    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    platform::ProcessLister *m_lister;
    std::function<QDateTime()> m_now;
};

} // namespace kivo
