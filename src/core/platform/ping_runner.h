#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace kivo::platform {

// What one run of the system's ping printed.
struct PingOutcome {
    bool started = false; // false: the program could not be run (error says why)
    int exitCode = -1;
    QString output; // standard output, decoded from the system's code page
    QString error;
};

// Sends one echo request to an address with the system's ping, waiting at most 2 s for the reply.
// The address is passed as one argument, never through a shell; callers validate it first.
class PingRunner {
public:
    virtual ~PingRunner() = default;
    virtual QCoro::Task<PingOutcome> ping(QString address) = 0;

    static PingRunner &system();
};

} // namespace kivo::platform
