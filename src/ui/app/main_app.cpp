#include "app/main_app.h"

#include "app/app_services.h"
#include "app/main_window.h"
#include "overlay/overlay_host.h"
#include "pages/game/clipboard_invite_hook.h"
#include "popups/context_menu_wrapper.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "routes/route_observer.h"
#include "routes/signed_in_area.h"
#include "services/window_focus_listener.h"
#include "toasts/toast_manager.h"

#include <QDebug>
#include <QStackedWidget>
#include <QTimer>

namespace kivo {

namespace {
QCoro::Task<void> rejoinRoom(SessionPlayEngine *engine) {
    if (!engine)
        co_return;
    try {
        auto rejoining = engine->init();
        co_await rejoining;
    } catch (const std::exception &e) {
        qDebug() << "重新加入房间失败: " << e.what();
    }
}
} // namespace

MainApp::MainApp(MainWindow *window, AuthGuard::SignedInCheck isLoggedIn, AppServices &services)
    : QObject(window), m_window(window), m_services(services),
      m_guard(std::make_unique<AuthGuard>(std::move(isLoggedIn))) {
    const AuthGuard *guard = m_guard.get();
    m_router = new AppRouter(
        AppRoutes::signedOut(services), [guard](const QString &location) { return guard->guard(location); }, this);
    // The signed-in area comes with the first location that needs it.
    m_router->setLateRoutes([&services] { return SignedInArea::routes(services); });
    m_observer = new RouteObserver(*m_router, services.core.cloudServers, this);
    Navigator::install(m_router);
    OverlayHost::setMain(window->overlayHost());
    services.toasts.init(window->overlayHost());
    services.gameOnlineScreen.setHost(window->overlayHost());
    new WindowFocusListener(window, services.windows);
    new ClipboardInviteHook(services, window, this);
    window->setScreen(new ContextMenuWrapper(m_router->rootWidget()));
}

MainApp::~MainApp() {
    if (Navigator::current() == m_router)
        Navigator::install(nullptr);
}

void MainApp::start() {
    m_router->go(QStringLiteral("/"));
    // After the first frame: the engine's rejoin must not hold up the first screen.
    QTimer::singleShot(0, this,
                       [this] { m_tasks.start(rejoinRoom(m_services.core.user.sessionServices().playEngine)); });
}

} // namespace kivo
