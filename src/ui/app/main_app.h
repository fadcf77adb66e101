#pragma once

#include "routes/auth_guard.h"
#include "utils/task_scope.h"

#include <QObject>
#include <memory>

namespace kivo {

class AppRouter;
class AppServices;
class MainWindow;
class RouteObserver;
class WindowFocusListener;

// The root application: the router (with the sign-in guard) inside the context-menu wrapper as
// the window's content, the route
// observer, the toasts on the window's overlay host and the window focus listener. After its first
// frame the play engine rejoins the member's room.
class MainApp : public QObject {
    Q_OBJECT
public:
    MainApp(MainWindow *window, AuthGuard::SignedInCheck isLoggedIn, AppServices &services);
    ~MainApp() override;

    AppRouter &router() const { return *m_router; }
    // Shows the initial location "/".
    void start();

private:
    MainWindow *m_window;
    AppServices &m_services;
    std::unique_ptr<AuthGuard> m_guard;
    AppRouter *m_router;
    RouteObserver *m_observer;
    TaskScope m_tasks;
};

} // namespace kivo
