#include "platform/engine_programs.h"

#include <QDebug>
#include <QFileInfo>
#include <stdexcept>

namespace kivo::platform {

ProcessNodeProgram::ProcessNodeProgram(ProcessControl &processes, QString program, QString dataFolder, int tokenLimitMs)
    : m_processes(processes), m_program(std::move(program)), m_dataFolder(std::move(dataFolder)),
      m_tokenLimitMs(tokenLimitMs) {}

qint64 ProcessNodeProgram::start() {
    QString error;
    const auto pid = m_processes.start(m_program, {QStringLiteral("-C"), m_dataFolder}, &error);
    if (!pid)
        throw std::runtime_error(error.toStdString());
    return *pid;
}

QCoro::Task<ProgramOutcome> ProcessNodeProgram::readToken() {
    // The data folder follows the command, so the token comes from the client's own node.
    auto running =
        m_processes.run(m_program, {QStringLiteral("-q"), QStringLiteral("getToken"), m_dataFolder}, m_tokenLimitMs);
    co_return co_await running;
}

// Copies serving another data folder belong to another client on this machine (another user's), not to this one.
QList<qint64> ProcessNodeProgram::runningCopies() {
    return m_processes.processesStartedWith(m_program, {QStringLiteral("-C"), m_dataFolder});
}

void ProcessNodeProgram::stop(qint64 pid) { m_processes.terminate(pid, m_program); }

bool RelayProgram::isInstalled() const { return QFileInfo(programPath()).isFile(); }

ProcessRelayProgram::ProcessRelayProgram(ProcessControl &processes, QString program)
    : m_processes(processes), m_program(std::move(program)) {}

void ProcessRelayProgram::start() {
    QString error;
    const auto pid = m_processes.start(m_program, {QStringLiteral("run")}, &error);
    if (!pid)
        throw std::runtime_error(error.toStdString());
    m_pid = pid;
}

void ProcessRelayProgram::stop() {
    try {
        if (m_pid)
            m_processes.terminate(*m_pid, m_program);
        m_pid.reset();
        // A copy left by an earlier run of the client (it crashed) is the client's own too.
        for (const qint64 pid : m_processes.processesOf(m_program))
            m_processes.terminate(pid, m_program);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("停止WinIPBroadcast服务时发生错误: ") + QString::fromUtf8(e.what());
    }
}

void LoggingRelayProgram::start() {
    qDebug().noquote() << "broadcast relay (no-op on this system): start" << m_program;
}

void LoggingRelayProgram::stop() { qDebug().noquote() << "broadcast relay (no-op on this system): stop"; }

} // namespace kivo::platform
