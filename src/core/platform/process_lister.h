#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo::platform {

// One running process as the operating system reports it.
struct PlatformProcess {
    qint64 pid = 0;
    QString name;             // executable file name, e.g. "javaw.exe"
    QStringList windowTitles; // top-level window titles, no duplicates, in the order found
    QDateTime startTime;      // local time; invalid when the system would not say
};

// Lists the running processes. Linux reads /proc (no window titles); Windows uses Toolhelp and EnumWindows.
class ProcessLister {
public:
    virtual ~ProcessLister() = default;
    virtual QList<PlatformProcess> list() = 0;

    // The implementation of this system.
    static ProcessLister &system();
};

} // namespace kivo::platform
