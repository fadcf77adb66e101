#include "routes/frame_shell.h"

#include "frame/menu/menu.h"
#include "frame/title_bar/title_bar.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

namespace {

FrameShell::PartFactory &menuFactory() {
    static FrameShell::PartFactory factory;
    return factory;
}

FrameShell::PartFactory &titleBarFactory() {
    static FrameShell::PartFactory factory;
    return factory;
}

} // namespace

FrameShell::FrameShell(QWidget *parent) : RouteShell(parent) {
    setObjectName(QStringLiteral("frameShell"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget *menu = nullptr;
    if (menuFactory()) {
        menu = menuFactory()(this);
    } else {
        auto *sideMenu = new Menu(routeState().path, this);
        // The frame stays while its pages change; the menu follows the path.
        connect(this, &RouteShell::routeStateChanged, sideMenu, [this, sideMenu] {
            sideMenu->setCurrentPath(routeState().path);
        });
        menu = sideMenu;
    }
    row->addWidget(menu);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *titleBar = titleBarFactory() ? titleBarFactory()(this) : new TitleBar(this);
    column->addWidget(titleBar);
    column->addWidget(outlet(), 1);
    row->addLayout(column, 1);
}

void FrameShell::setMenuFactory(PartFactory factory) { menuFactory() = std::move(factory); }

void FrameShell::setTitleBarFactory(PartFactory factory) { titleBarFactory() = std::move(factory); }

} // namespace kivo
