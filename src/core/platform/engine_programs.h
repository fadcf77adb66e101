#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo::platform {

// What one run of a helper program gave.
struct ProgramOutcome {
    bool started = false; // false: it could not be run (error says why)
    int exitCode = -1;
    QString output; // standard output
    QString error;  // standard error, or why it could not be started or did not end
};

// Starts, runs and stops the client's own helper programs. Programs start with an argument list,
// never through a shell, and are stopped only by a PID the client started or whose executable is
// the client's own copy of the program.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // Starts without waiting; the PID, or nothing with the reason in `error`.
    virtual std::optional<qint64> start(QString program, QStringList arguments, QString *error) = 0;
    // Runs in the program's folder and waits at most `limitMs` for the end; an overrun is stopped and
    // reported as not ended.
    virtual QCoro::Task<ProgramOutcome> run(QString program, QStringList arguments, int limitMs) = 0;
    // Running processes whose executable is exactly `program`.
    virtual QList<qint64> processesOf(QString program) = 0;
    // Those of them whose command line ends with `lastArguments`; where the system does not tell, all of them.
    virtual QList<qint64> processesStartedWith(QString program, QStringList lastArguments) {
        Q_UNUSED(lastArguments);
        return processesOf(std::move(program));
    }
    // Ends `pid` when it still runs `program`; a PID that ended (or was reused) is left alone.
    virtual bool terminate(qint64 pid, QString program) = 0;

    static ProcessControl &system();
};

// Where the engine's programs live and where the node keeps its data on this system.
struct EnginePaths {
    QString assetFolder;     // the installation's folder of the node and relay programs
    QString nodeProgram;     // full path of the node program in assetFolder
    QString relayProgram;    // full path of the broadcast relay program in assetFolder
    QString dataFolder;      // the client's own node data folder
    QStringList driverFiles; // adapter driver files copied from assetFolder into dataFolder

    // The installation's folder (never the working folder) and the client's data location.
    static EnginePaths system();
};

// The node program: started with its data folder after "-C", asked for its token with "-q getToken".
class NodeProgram {
public:
    virtual ~NodeProgram() = default;
    virtual QString programPath() const = 0;
    virtual QString dataFolder() const = 0;
    // The PID of the started node; throws std::runtime_error with the reason.
    virtual qint64 start() = 0;
    virtual QCoro::Task<ProgramOutcome> readToken() = 0;
    // The client's own copies still running: leftovers of the client's node program.
    virtual QList<qint64> runningCopies() = 0;
    // Stops one of the client's own copies; harmless when it has already ended.
    virtual void stop(qint64 pid) = 0;
};

// The broadcast relay program, started with "run".
class RelayProgram {
public:
    virtual ~RelayProgram() = default;
    virtual QString programPath() const = 0;
    // The program is there to be started.
    virtual bool isInstalled() const;
    // Starts it; throws std::runtime_error with the reason.
    virtual void start() = 0;
    // Stops the client's own copies; never fails.
    virtual void stop() = 0;

    // This system's relay program at `program`.
    static std::unique_ptr<RelayProgram> system(ProcessControl &processes, QString program);
};

// The node program over ProcessControl; `dataFolder` goes to the node as its home folder.
class ProcessNodeProgram final : public NodeProgram {
public:
    ProcessNodeProgram(ProcessControl &processes, QString program, QString dataFolder, int tokenLimitMs = 15000);
    QString programPath() const override { return m_program; }
    QString dataFolder() const override { return m_dataFolder; }
    qint64 start() override;
    QCoro::Task<ProgramOutcome> readToken() override;
    QList<qint64> runningCopies() override;
    void stop(qint64 pid) override;

private:
    ProcessControl &m_processes;
    QString m_program;
    QString m_dataFolder;
    int m_tokenLimitMs;
};

// The relay program over ProcessControl (Windows).
class ProcessRelayProgram final : public RelayProgram {
public:
    ProcessRelayProgram(ProcessControl &processes, QString program);
    QString programPath() const override { return m_program; }
    void start() override;
    void stop() override;

private:
    ProcessControl &m_processes;
    QString m_program;
    std::optional<qint64> m_pid;
};

// Where no relay program exists (Linux): starting and stopping only write to the debug output.
class LoggingRelayProgram final : public RelayProgram {
public:
    explicit LoggingRelayProgram(QString program) : m_program(std::move(program)) {}
    QString programPath() const override { return m_program; }
    bool isInstalled() const override { return true; }
    void start() override;
    void stop() override;

private:
    QString m_program;
};

} // namespace kivo::platform
