#pragma once

namespace kivo::platform::win32 {

// What the window's own widgets have under the pointer.
enum class PointerTarget { other, dragArea, maximizeButton };

// Where a point of the frameless window counts as lying, for the system's hit test.
enum class WindowRegion {
    client,
    caption,
    maximizeButton,
    left,
    right,
    top,
    bottom,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

// The window's client area in physical pixels; `border` is the width of the resize strips along its
// edges (and the side of the corner squares); a maximised or full-screen window is not resizable.
struct WindowFrame {
    int width = 0;
    int height = 0;
    int border = 0;
    bool resizable = true;
};

// The region of a point given in client coordinates. The resize strips lie over everything else, so a
// point on the top strip above the drag area resizes; elsewhere the widget under the pointer decides.
WindowRegion hitTest(const WindowFrame &frame, int x, int y, PointerTarget target);

// The system's hit-test code (HTCAPTION, HTLEFT, ...) of a region.
long hitTestCode(WindowRegion region);

} // namespace kivo::platform::win32
