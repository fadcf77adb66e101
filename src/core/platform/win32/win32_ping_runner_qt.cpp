#include "platform/ping_runner.h"
#include "platform/win32/win32_ping.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotimer.h>

namespace kivo::platform {

namespace {
// ping gives up after 2 s of silence; name resolution is not covered by that, so the whole run is capped too.
constexpr std::chrono::milliseconds kRunLimit{10000};
// The end is looked for on the event loop at this pace, never by blocking it.
constexpr std::chrono::milliseconds kPollInterval{20};

class Win32PingRunner final : public PingRunner {
public:
    QCoro::Task<PingOutcome> ping(QString address) override {
        PingOutcome outcome;
        auto process = std::make_unique<win32::PingProcess>();
        std::wstring problem;
        if (!process->start(address.toStdWString(), &problem)) {
            outcome.error = QString::fromStdWString(problem);
            co_return outcome;
        }
        outcome.started = true;
        std::chrono::milliseconds waited{0};
        while (!process->wait(0)) {
            if (waited >= kRunLimit) {
                process->kill();
                outcome.error = QStringLiteral("ping did not finish");
                co_return outcome;
            }
            auto pausing = QCoro::sleepFor(kPollInterval);
            co_await pausing;
            waited += kPollInterval;
        }
        outcome.exitCode = static_cast<int>(process->exitCode());
        outcome.output = QString::fromStdWString(process->readOutput());
        co_return outcome;
    }
};
} // namespace

PingRunner &PingRunner::system() {
    static Win32PingRunner runner;
    return runner;
}

} // namespace kivo::platform
