#include "platform/win32/win32_session_end.h"

#include <windows.h>

#include <atomic>

namespace kivo::platform::win32 {

namespace {

std::atomic<void (*)()> g_notify{nullptr};
std::atomic<unsigned long> g_waitMs{0};
// Manual reset: once the exit is done, every later event passes at once.
HANDLE g_done = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) { return consoleExitRoutine(event); }

} // namespace

SessionEnd sessionEndOf(unsigned message, std::uintptr_t wParam) {
    if (message == WM_QUERYENDSESSION)
        return SessionEnd::asked;
    if (message == WM_ENDSESSION && wParam != 0)
        return SessionEnd::ending;
    return SessionEnd::none;
}

int consoleExitRoutine(unsigned long event) {
    void (*notify)() = g_notify.load();
    if (!notify)
        return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        notify();
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        notify();
        if (g_done)
            WaitForSingleObject(g_done, g_waitMs.load());
        return TRUE;
    default:
        return FALSE;
    }
}

bool installConsoleExitHandler(void (*notify)(), unsigned long waitMs) {
    g_waitMs = waitMs;
    if (!g_done)
        g_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const bool first = g_notify.exchange(notify) == nullptr;
    return !first || SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
}

void consoleExitDone() {
    if (g_done)
        SetEvent(g_done);
}

} // namespace kivo::platform::win32
