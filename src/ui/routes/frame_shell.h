#pragma once

#include "routes/route_shell.h"

namespace kivo {

class AppServices;

// The frame of every signed-in screen: the side menu on the left; the title bar above the page.
class FrameShell : public RouteShell {
    Q_OBJECT
public:
    explicit FrameShell(AppServices &services, QWidget *parent = nullptr);
};

} // namespace kivo
