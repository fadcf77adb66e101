#include "platform/win32/win32_foreground.h"
#include "platform/window_foreground.h"

namespace kivo::platform {

namespace {

class Win32WindowForeground final : public WindowForeground {
public:
    bool bringToFront(quintptr nativeId) override {
        return win32::bringWindowToFront(static_cast<std::uintptr_t>(nativeId));
    }
};

} // namespace

WindowForeground &WindowForeground::system() {
    static Win32WindowForeground foreground;
    return foreground;
}

} // namespace kivo::platform
