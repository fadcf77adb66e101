#include "platform/engine_programs.h"

#include "utils/bounded_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <memory>
#include <qcoro/qcorotimer.h>

#include <csignal>
#include <sys/types.h>

namespace kivo::platform {

namespace {

// More than any command line the client starts; a longer one is cut and then does not match.
constexpr qint64 kCommandLineLimit = 64 * 1024;

QString executableOf(qint64 pid) { return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget(); }

QString canonical(const QString &program) {
    const QString path = QFileInfo(program).canonicalFilePath();
    return path.isEmpty() ? program : path;
}

class LinuxProcessControl final : public ProcessControl {
public:
    std::optional<qint64> start(QString program, QStringList arguments, QString *error) override {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (!process.startDetached(&pid)) {
            if (error)
                *error = process.errorString();
            return std::nullopt;
        }
        return pid;
    }

    QCoro::Task<ProgramOutcome> run(QString program, QStringList arguments, int limitMs) override {
        ProgramOutcome outcome;
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        // As on Windows: programs find their own files relative to their folder.
        process->setWorkingDirectory(QFileInfo(program).absolutePath());
        // Waits for the start or its failure: awaiting only "started" would stall a missing program
        // for the whole start timeout.
        process->start(program, arguments);
        while (process->state() == QProcess::Starting) {
            auto pausing = QCoro::sleepFor(std::chrono::milliseconds(10));
            co_await pausing;
        }
        if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart) {
            outcome.error = process->errorString();
            co_return outcome;
        }
        outcome.started = true;
        // A short program may have ended while the start was awaited.
        if (process->state() != QProcess::NotRunning) {
            auto running = waitForSignal(process.get(), &QProcess::finished, std::chrono::milliseconds(limitMs));
            if (!co_await running) {
                process->kill();
                auto ending = waitForSignal(process.get(), &QProcess::finished, std::chrono::milliseconds(1000));
                co_await ending;
                outcome.error = QStringLiteral("程序未在限定时间内结束");
                co_return outcome;
            }
        }
        outcome.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        outcome.output = QString::fromLocal8Bit(process->readAllStandardOutput());
        outcome.error = QString::fromLocal8Bit(process->readAllStandardError());
        co_return outcome;
    }

    QList<qint64> processesOf(QString program) override {
        const QString target = canonical(program);
        QList<qint64> pids;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            bool numeric = false;
            const qint64 pid = entry.toLongLong(&numeric);
            if (numeric && executableOf(pid) == target)
                pids.append(pid);
        }
        return pids;
    }

    QList<qint64> processesStartedWith(QString program, QStringList lastArguments) override {
        QList<qint64> pids;
        for (const qint64 pid : processesOf(std::move(program))) {
            QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QList<QByteArray> arguments = file.read(kCommandLineLimit).split('\0');
            if (!arguments.isEmpty() && arguments.last().isEmpty())
                arguments.removeLast();
            if (arguments.size() < lastArguments.size())
                continue;
            bool matches = true;
            for (qsizetype i = 0; i < lastArguments.size() && matches; ++i)
                matches = QString::fromLocal8Bit(arguments.at(arguments.size() - lastArguments.size() + i)) ==
                          lastArguments.at(i);
            if (matches)
                pids.append(pid);
        }
        return pids;
    }

    bool terminate(qint64 pid, QString program) override {
        if (pid <= 0 || executableOf(pid) != canonical(program))
            return false;
        return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
    }
};

} // namespace

ProcessControl &ProcessControl::system() {
    static LinuxProcessControl control;
    return control;
}

std::unique_ptr<RelayProgram> RelayProgram::system(ProcessControl &, QString program) {
    return std::make_unique<LoggingRelayProgram>(std::move(program));
}

EnginePaths EnginePaths::system() {
    EnginePaths paths;
    paths.assetFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets/zerotier"));
    paths.nodeProgram = QDir(paths.assetFolder).filePath(QStringLiteral("kivo-network"));
    paths.relayProgram = QDir(paths.assetFolder).filePath(QStringLiteral("kivo-ipbroadcast"));
    paths.dataFolder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("network"));
    return paths;
}

} // namespace kivo::platform
