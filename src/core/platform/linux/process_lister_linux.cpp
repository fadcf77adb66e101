#include "platform/process_lister.h"

#include "platform/linux/proc_stat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace kivo::platform {

namespace {

QByteArray readSmallFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

// Seconds since the epoch at which the system booted ("btime" of /proc/stat); 0 when unknown.
qint64 bootTime() {
    for (const auto &line : readSmallFile(QStringLiteral("/proc/stat")).split('\n')) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

QDateTime startTimeOf(const QString &procDir, qint64 boot, long ticksPerSecond) {
    return startTimeFromStat(readSmallFile(procDir + QStringLiteral("/stat")), boot, ticksPerSecond);
}

// The executable's file name: from the exe link when readable, else argv[0], else the short name.
QString nameOf(const QString &procDir) {
    const QString target = QFileInfo(procDir + QStringLiteral("/exe")).symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target.endsWith(QStringLiteral(" (deleted)")) ? target.chopped(10) : target).fileName();
    const QByteArray cmdline = readSmallFile(procDir + QStringLiteral("/cmdline"));
    const QByteArray argv0 = cmdline.left(cmdline.indexOf('\0'));
    if (!argv0.isEmpty())
        return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
    return QString::fromLocal8Bit(readSmallFile(procDir + QStringLiteral("/comm"))).trimmed();
}

class LinuxProcessLister : public ProcessLister {
public:
    QList<PlatformProcess> list() override {
        const qint64 boot = bootTime();
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        QList<PlatformProcess> processes;
        const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const auto &entry : entries) {
            bool ok = false;
            const qint64 pid = entry.toLongLong(&ok);
            if (!ok)
                continue;
            const QString procDir = QStringLiteral("/proc/") + entry;
            const QString name = nameOf(procDir);
            if (name.isEmpty())
                continue; // ended while listing, or a kernel thread
            processes.append(PlatformProcess{pid, name, {}, startTimeOf(procDir, boot, ticksPerSecond)});
        }
        return processes;
    }
};

} // namespace

ProcessLister &ProcessLister::system() {
    static LinuxProcessLister lister;
    return lister;
}

} // namespace kivo::platform
