#include "platform/ping_runner.h"

#include <QProcess>
#include <QStringList>
#include <memory>
#include <qcoro/qcoroprocess.h>

namespace kivo::platform {

namespace {
// ping gives up after 2 s of silence; name resolution is not covered by that, so the whole run is capped too.
constexpr int kRunLimitMs = 10000;

class LinuxPingRunner final : public PingRunner {
public:
    QCoro::Task<PingOutcome> ping(QString address) override {
        PingOutcome outcome;
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        const QString program = QStringLiteral("ping");
        const QStringList arguments{QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                                    QStringLiteral("2"), address};
        auto control = qCoro(process.get());
        auto starting = control.start(program, arguments);
        const bool started = co_await starting;
        if (!started) {
            outcome.error = process->errorString();
            co_return outcome;
        }
        outcome.started = true;
        auto running = control.waitForFinished(kRunLimitMs);
        const bool finished = co_await running;
        if (!finished) {
            process->kill();
            auto ending = control.waitForFinished(1000);
            co_await ending;
            outcome.error = QStringLiteral("ping did not finish");
            co_return outcome;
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
