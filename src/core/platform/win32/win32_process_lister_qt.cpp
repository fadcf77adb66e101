#include "platform/process_lister.h"
#include "platform/win32/win32_processes.h"

#include <QDebug>

namespace kivo::platform {

namespace {

class Win32ProcessLister final : public ProcessLister {
public:
    QList<PlatformProcess> list() override {
        const win32::ProcessSnapshot snapshot = win32::listProcesses();
        for (const std::wstring &problem : snapshot.problems)
            qWarning().noquote() << QString::fromStdWString(problem);

        QList<PlatformProcess> processes;
        processes.reserve(static_cast<qsizetype>(snapshot.processes.size()));
        for (const win32::ProcessEntry &entry : snapshot.processes) {
            PlatformProcess process;
            process.pid = entry.pid;
            process.name = QString::fromStdWString(entry.name);
            for (const std::wstring &title : entry.windowTitles)
                process.windowTitles.append(QString::fromStdWString(title));
            if (entry.startMicros)
                process.startTime = QDateTime::fromMSecsSinceEpoch(*entry.startMicros / 1000, Qt::LocalTime);
            processes.append(process);
        }
        return processes;
    }
};

} // namespace

ProcessLister &ProcessLister::system() {
    static Win32ProcessLister lister;
    return lister;
}

} // namespace kivo::platform
