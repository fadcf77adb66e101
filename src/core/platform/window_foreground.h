#pragma once

#include <QtGlobal>

namespace kivo::platform {

// Brings a native top-level window to the front (the "setWindowToForeground" request).
class WindowForeground {
public:
    virtual ~WindowForeground() = default;
    // `nativeId` is the window's WId. Returns whether the system accepted the request.
    virtual bool bringToFront(quintptr nativeId) = 0;

    static WindowForeground &system();
};

} // namespace kivo::platform
