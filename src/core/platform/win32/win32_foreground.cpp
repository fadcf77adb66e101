#include "win32_foreground.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kivo::platform::win32 {

bool bringWindowToFront(std::uintptr_t window) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (!hwnd || !IsWindow(hwnd))
        return false;
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);

    // Windows refuses the foreground to a process that is not already active (the request usually comes
    // from the browser); sharing the input state with the current foreground thread lifts that.
    const DWORD ownThread = GetCurrentThreadId();
    HWND foreground = GetForegroundWindow();
    const DWORD foregroundThread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const bool attached =
        foregroundThread != 0 && foregroundThread != ownThread && AttachThreadInput(ownThread, foregroundThread, TRUE);
    BringWindowToTop(hwnd);
    const bool accepted = SetForegroundWindow(hwnd);
    if (attached)
        AttachThreadInput(ownThread, foregroundThread, FALSE);
    return accepted || GetForegroundWindow() == hwnd;
}

} // namespace kivo::platform::win32
