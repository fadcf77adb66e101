#pragma once

#include "routes/route_shell.h"

#include <functional>

namespace kivo {

// The frame of every signed-in screen: the side menu on the left; the title bar above the page.
// The menu and title bar areas plug their widgets in through the factories; until then simple
// stand-ins keep the window movable and closable.
class FrameShell : public RouteShell {
    Q_OBJECT
public:
    using PartFactory = std::function<QWidget *(FrameShell *frame)>;

    explicit FrameShell(QWidget *parent = nullptr);

    static void setMenuFactory(PartFactory factory);
    static void setTitleBarFactory(PartFactory factory);
};

} // namespace kivo
