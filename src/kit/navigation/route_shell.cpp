#include "navigation/route_shell.h"

#include <QStackedWidget>

namespace kivo {

RouteShell::RouteShell(QWidget *parent) : QWidget(parent), m_outlet(new QStackedWidget(this)) {
    m_outlet->setObjectName(QStringLiteral("routeOutlet"));
}

void RouteShell::setRouteState(const RouteState &state) {
    m_state = state;
    onRouteStateChanged();
    emit routeStateChanged();
}

} // namespace kivo
