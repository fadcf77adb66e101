#pragma once

#include <cstdint>

namespace kivo::platform::win32 {

// Restores a minimised top-level window and makes it the foreground window.
// `window` is the HWND. Returns whether the window is now in the foreground.
bool bringWindowToFront(std::uintptr_t window);

} // namespace kivo::platform::win32
