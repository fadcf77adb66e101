#include "win32_hit_test.h"

#include <windows.h>

namespace kivo::platform::win32 {

WindowRegion hitTest(const WindowFrame &frame, int x, int y, PointerTarget target) {
    if (frame.resizable && frame.border > 0) {
        const bool left = x < frame.border;
        const bool right = x >= frame.width - frame.border;
        const bool top = y < frame.border;
        const bool bottom = y >= frame.height - frame.border;
        if (top && left)
            return WindowRegion::topLeft;
        if (top && right)
            return WindowRegion::topRight;
        if (bottom && left)
            return WindowRegion::bottomLeft;
        if (bottom && right)
            return WindowRegion::bottomRight;
        if (left)
            return WindowRegion::left;
        if (right)
            return WindowRegion::right;
        if (top)
            return WindowRegion::top;
        if (bottom)
            return WindowRegion::bottom;
    }
    switch (target) {
    case PointerTarget::dragArea:
        return WindowRegion::caption;
    case PointerTarget::maximizeButton:
        return WindowRegion::maximizeButton;
    case PointerTarget::other:
        break;
    }
    return WindowRegion::client;
}

long hitTestCode(WindowRegion region) {
    switch (region) {
    case WindowRegion::client:
        return HTCLIENT;
    case WindowRegion::caption:
        return HTCAPTION;
    case WindowRegion::maximizeButton:
        return HTMAXBUTTON;
    case WindowRegion::left:
        return HTLEFT;
    case WindowRegion::right:
        return HTRIGHT;
    case WindowRegion::top:
        return HTTOP;
    case WindowRegion::bottom:
        return HTBOTTOM;
    case WindowRegion::topLeft:
        return HTTOPLEFT;
    case WindowRegion::topRight:
        return HTTOPRIGHT;
    case WindowRegion::bottomLeft:
        return HTBOTTOMLEFT;
    case WindowRegion::bottomRight:
        return HTBOTTOMRIGHT;
    }
    return HTCLIENT;
}

} // namespace kivo::platform::win32
