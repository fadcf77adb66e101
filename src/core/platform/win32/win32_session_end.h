#pragma once

#include <cstdint>

namespace kivo::platform::win32 {

// What a window message says about the end of the user's session.
enum class SessionEnd {
    none,
    asked,  // WM_QUERYENDSESSION: the session is about to end; the program starts its exit
    ending, // WM_ENDSESSION that confirms the end: the process is ended once the message's handling returns
};

SessionEnd sessionEndOf(unsigned message, std::uintptr_t wParam);

// Console control events that end the program (Ctrl+C, Ctrl+Break, the console's close, log-off, shutdown) call
// `notify` on the handler's own thread. For the close, log-off and shutdown events the system ends the process once
// the handler returns, so it then waits, at most `waitMs`, until consoleExitDone(). Returns whether it is installed.
bool installConsoleExitHandler(void (*notify)(), unsigned long waitMs);
void consoleExitDone();
// The installed handler itself (a BOOL); the tests call it as the system would.
int consoleExitRoutine(unsigned long event);

} // namespace kivo::platform::win32
