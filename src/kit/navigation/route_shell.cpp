#include "navigation/route_shell.h"

#include "controls/focus_keeper.h"

#include <QStackedWidget>

namespace kivo {

RouteShell::RouteShell(QWidget *parent) : QWidget(parent), m_outlet(new QStackedWidget(this)) {
    m_outlet->setObjectName(QStringLiteral("routeOutlet"));
    // Each page keeps the focus that lost its control among its own.
    FocusKeeper::holdPagesOf(m_outlet);
}

void RouteShell::setRouteState(const RouteState &state) {
    m_state = state;
    onRouteStateChanged();
    emit routeStateChanged();
}

} // namespace kivo
