#include "platform/window_foreground.h"

#include <QGuiApplication>
#include <QWindow>

namespace kivo::platform {

namespace {

// Linux has no call that forces another window forward; for the client's own windows, raising and
// asking for activation is what the window manager allows.
class LinuxWindowForeground : public WindowForeground {
public:
    bool bringToFront(quintptr nativeId) override {
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (!window->handle() || window->winId() != nativeId)
                continue;
            if (window->windowState() & Qt::WindowMinimized)
                window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->requestActivate();
            return true;
        }
        return false;
    }
};

} // namespace

WindowForeground &WindowForeground::system() {
    static LinuxWindowForeground foreground;
    return foreground;
}

} // namespace kivo::platform
