#include "routes/frame_shell.h"

#include "frame/menu/menu.h"
#include "frame/settings/settings_overlay.h"
#include "frame/title_bar/title_bar.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

FrameShell::FrameShell(const FrameServices &services, QWidget *parent) : RouteShell(parent), m_services(services) {
    setObjectName(QStringLiteral("frameShell"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *menu = new Menu(m_services, routeState().path, this);
    // The frame stays while its pages change; the menu follows the path.
    connect(this, &RouteShell::routeStateChanged, menu, [this, menu] { menu->setCurrentPath(routeState().path); });
    row->addWidget(menu);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleBar = new TitleBar(m_services.store, this);
    connect(titleBar, &TitleBar::settingsRequested, this, [this] { showSettingsOverlay(this, m_services); });
    column->addWidget(titleBar);
    column->addWidget(outlet(), 1);
    row->addLayout(column, 1);
}

} // namespace kivo
