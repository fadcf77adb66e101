#pragma once

#include <functional>

namespace kivo::platform {

// The system asking the program to end: a termination signal on Linux (the desktop session's end, a terminal's
// Ctrl+C or hang-up), the session's end or the console's close on Windows. The program answers with its normal exit.
class ExitRequests {
public:
    virtual ~ExitRequests() = default;

    // Hooks the system's requests once per process; later calls only replace the handler, which runs on the thread
    // of the first call (the user-interface thread), never inside a signal handler. With no handler a request ends
    // the process as the system's default would.
    virtual void listen(std::function<void()> handler) = 0;
    // The program's own exit has done what it must: where the system waits for that (Windows ends the session
    // once its handler returns), it may go on now. A no-op elsewhere.
    virtual void exitDone() = 0;

    static ExitRequests &system();
};

} // namespace kivo::platform
