#pragma once

#include "navigation/route_state.h"

#include <QWidget>

class QStackedWidget;

namespace kivo {

// The frame of a shell route: it stays while the pages of its own stack (the outlet) change.
class RouteShell : public QWidget {
    Q_OBJECT
public:
    explicit RouteShell(QWidget *parent = nullptr);

    QStackedWidget *outlet() const { return m_outlet; }
    const RouteState &routeState() const { return m_state; }
    // Called with every navigation that keeps this shell on screen.
    void setRouteState(const RouteState &state);

signals:
    void routeStateChanged();

protected:
    virtual void onRouteStateChanged() {}

private:
    QStackedWidget *m_outlet;
    RouteState m_state;
};

} // namespace kivo
