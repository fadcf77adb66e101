#include "platform/engine_programs.h"
#include "platform/win32/win32_engine_programs.h"
#include "platform/win32/win32_installer.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <limits>
#include <memory>
#include <qcoro/qcorotimer.h>

namespace kivo::platform {

namespace {

// The end is looked for on the event loop at this pace, never by blocking it.
constexpr std::chrono::milliseconds kPollInterval{20};

std::wstring nativePath(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

QString qtPath(const std::wstring &path) { return QDir::fromNativeSeparators(QString::fromStdWString(path)); }

std::vector<std::wstring> wideArguments(const QStringList &arguments) {
    std::vector<std::wstring> wide;
    wide.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString &argument : arguments)
        wide.push_back(argument.toStdWString());
    return wide;
}

// The program runs in its own folder, never in the client's working folder.
std::wstring workingFolderOf(const QString &program) { return nativePath(QFileInfo(program).absolutePath()); }

class Win32ProcessControl final : public ProcessControl {
public:
    std::optional<qint64> start(QString program, QStringList arguments, QString *error) override {
        std::wstring problem;
        const auto pid =
            win32::startProgram(nativePath(program), wideArguments(arguments), workingFolderOf(program), &problem);
        if (!pid) {
            if (error)
                *error = QString::fromStdWString(problem);
            return std::nullopt;
        }
        return static_cast<qint64>(*pid);
    }

    QCoro::Task<ProgramOutcome> run(QString program, QStringList arguments, int limitMs) override {
        ProgramOutcome outcome;
        auto process = std::make_unique<win32::CapturedProcess>();
        std::wstring problem;
        if (!process->start(nativePath(program), wideArguments(arguments), workingFolderOf(program), &problem)) {
            outcome.error = QString::fromStdWString(problem);
            co_return outcome;
        }
        outcome.started = true;
        const std::chrono::milliseconds limit{limitMs};
        std::chrono::milliseconds waited{0};
        while (!process->wait(0)) {
            process->drain();
            if (waited >= limit) {
                process->kill();
                process->wait(1000);
                outcome.error = QStringLiteral("程序未在限定时间内结束");
                co_return outcome;
            }
            auto pausing = QCoro::sleepFor(kPollInterval);
            co_await pausing;
            waited += kPollInterval;
        }
        outcome.exitCode = static_cast<int>(process->exitCode());
        outcome.output = QString::fromStdWString(process->output());
        outcome.error = QString::fromStdWString(process->errorOutput());
        co_return outcome;
    }

    QList<qint64> processesOf(QString program) override {
        QList<qint64> pids;
        for (const std::uint32_t pid : win32::processesOf(nativePath(program)))
            pids.append(pid);
        return pids;
    }

    bool terminate(qint64 pid, QString program) override {
        if (pid <= 0 || pid > std::numeric_limits<std::uint32_t>::max())
            return false;
        std::wstring problem;
        const auto result = win32::stopProcess(static_cast<std::uint32_t>(pid), nativePath(program), &problem);
        if (result == win32::StopResult::refused || result == win32::StopResult::failed)
            qDebug().noquote() << "not stopped:" << pid << QString::fromStdWString(problem);
        return result == win32::StopResult::stopped;
    }
};

} // namespace

ProcessControl &ProcessControl::system() {
    static Win32ProcessControl control;
    return control;
}

std::unique_ptr<RelayProgram> RelayProgram::system(ProcessControl &processes, QString program) {
    return std::make_unique<ProcessRelayProgram>(processes, std::move(program));
}

EnginePaths EnginePaths::system() {
    const win32::EngineFolders folders =
        win32::engineFolders(win32::currentExecutablePath(), win32::programDataFolder());
    EnginePaths paths;
    paths.assetFolder = qtPath(folders.assetFolder);
    paths.nodeProgram = qtPath(folders.nodeProgram);
    paths.relayProgram = qtPath(folders.relayProgram);
    paths.dataFolder = qtPath(folders.dataFolder);
    for (const std::wstring &name : win32::driverFilesIn(folders.assetFolder))
        paths.driverFiles.append(QString::fromStdWString(name));
    return paths;
}

} // namespace kivo::platform
