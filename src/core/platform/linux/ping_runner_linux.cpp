#include "platform/ping_runner.h"

#include "utils/bounded_wait.h"

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <memory>

namespace kivo::platform {

namespace {
// ping gives up after 2 s of silence; name resolution is not covered by that, so the whole run is capped too.
constexpr std::chrono::milliseconds kRunLimit(10000);
constexpr std::chrono::milliseconds kStartLimit(30000);

class LinuxPingRunner final : public PingRunner {
public:
    QCoro::Task<PingOutcome> ping(QString address) override {
        PingOutcome outcome;
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        const QString program = QStringLiteral("ping");
        const QStringList arguments{QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                                    QStringLiteral("2"), address};
        process->start(program, arguments);
        if (process->state() == QProcess::Starting) {
            // Leaves "starting" for running or, when the program cannot start, for not running.
            auto starting = waitForSignal(process.get(), &QProcess::stateChanged, kStartLimit);
            co_await starting;
        }
        // A quick ping may have started and ended by the time the wait above returns.
        if (process->state() == QProcess::Starting ||
            (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart)) {
            outcome.error = process->errorString();
            co_return outcome;
        }
        outcome.started = true;
        if (process->state() != QProcess::NotRunning) {
            auto running = waitForSignal(process.get(), &QProcess::finished, kRunLimit);
            if (!co_await running) {
                process->kill();
                auto ending = waitForSignal(process.get(), &QProcess::finished, std::chrono::milliseconds(1000));
                co_await ending;
                outcome.error = QStringLiteral("ping did not finish");
                co_return outcome;
            }
        }
        outcome.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        outcome.output = QString::fromLocal8Bit(process->readAllStandardOutput());
        co_return outcome;
    }
};
} // namespace

PingRunner &PingRunner::system() {
    static LinuxPingRunner runner;
    return runner;
}

} // namespace kivo::platform
