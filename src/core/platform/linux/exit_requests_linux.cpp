#include "platform/exit_requests.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kivo::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; written by the signal handler, so plain ints.
int g_pipe[2] = {-1, -1};

// Only async-signal-safe calls: the signal's number goes through the pipe to the event loop.
extern "C" void onExitSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

class LinuxExitRequests final : public ExitRequests {
public:
    void listen(std::function<void()> handler) override {
        m_handler = std::move(handler);
        if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        if (m_notifier)
            return;
        // Ends with the application, whose event loop it belongs to.
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { readSignals(); });
        struct sigaction action = {};
        action.sa_handler = onExitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kSignals)
            ::sigaction(signal, &action, nullptr);
    }

    void exitDone() override {}

private:
    void readSignals() {
        unsigned char number = 0;
        int last = 0;
        while (::read(g_pipe[0], &number, 1) == 1)
            last = number;
        if (last == 0)
            return;
        if (m_handler) {
            m_handler();
            return;
        }
        // Nobody answers: the system's default, as if the signal had never been caught.
        ::signal(last, SIG_DFL);
        ::raise(last);
    }

    std::function<void()> m_handler;
    QPointer<QSocketNotifier> m_notifier;
};

} // namespace

ExitRequests &ExitRequests::system() {
    static LinuxExitRequests requests;
    return requests;
}

} // namespace kivo::platform
