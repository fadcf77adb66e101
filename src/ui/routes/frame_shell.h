#pragma once

#include "frame/frame_services.h"
#include "navigation/route_shell.h"

namespace kivo {

// The frame of every signed-in screen: the side menu on the left; the title bar above the page.
class FrameShell : public RouteShell {
    Q_OBJECT
public:
    explicit FrameShell(const FrameServices &services, QWidget *parent = nullptr);

private:
    FrameServices m_services;
};

} // namespace kivo
