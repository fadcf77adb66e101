#include "services/app_exit_service.h"

#include "overlay/overlay_host.h"
#include "platform/exit_requests.h"
#include "services/exit_dialog.h"
#include "services/exit_progress_dialog.h"
#include "services/tray_service.h"
#include "services/user/user_service.h"
#include "services/window_service.h"
#include "utils/bounded_wait.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <chrono>

namespace kivo {

namespace {

// The start-up code hands in how its window closes for good (setCloseWindow); this is the plain fallback.
void closeMainWindow(QWidget *mainWindow) {
    if (mainWindow)
        mainWindow->close();
    // A hidden window's close does not end the event loop by itself.
    QCoreApplication::quit();
}

} // namespace

AppExitService::AppExitService(WindowService &windows, TrayService &tray, UserService &users, Preferences &preferences,
                               QObject *parent)
    : QObject(parent), m_windows(windows), m_tray(tray), m_users(users), m_preference(preferences),
      m_closeWindow([this] { closeMainWindow(m_windows.mainWindow()); }) {}

AppExitService::~AppExitService() {
    // A request arriving after this service is gone ends the process the system's way.
    if (m_systemRequests)
        m_systemRequests->listen({});
}

void AppExitService::listenTo(platform::ExitRequests &requests) {
    m_systemRequests = &requests;
    requests.listen([this] { m_tasks.start(closeForSystem()); });
}

QCoro::Task<void> AppExitService::closeForSystem() {
    auto closing = handleExitAction(ExitAction::close);
    co_await m_tasks.guard(std::move(closing));
    if (m_systemRequests)
        m_systemRequests->exitDone();
}

QCoro::Task<void> AppExitService::disposePlayEngine() {
    SessionPlayEngine *engine = m_users.sessionServices().playEngine;
    if (!engine)
        co_return;
    auto leaving = waitAtMost(engine->dispose(), std::chrono::milliseconds(m_disposeTimeoutMs));
    if (!co_await m_tasks.guard(std::move(leaving)))
        qDebug() << "退出应用时发生错误: 离开房间超时";
}

QCoro::Task<void> AppExitService::handleExitAction(ExitAction action) {
    if (m_exiting)
        co_return;
    m_exiting = true;
    // Not for the waits, which the guard covers: closing the window may end the client, and this service, at once.
    const TaskScope::Life life = m_tasks.life();
    try {
        if (action == ExitAction::close) {
            if (OverlayHost *host = OverlayHost::main())
                ExitProgressDialog::open(host);
            auto disposing = disposePlayEngine();
            co_await m_tasks.guard(std::move(disposing));
            if (auto *monitor = m_users.sessionServices().processMonitor)
                monitor->stopMonitoring();
            if (m_closeWindow)
                m_closeWindow();
        } else {
            minimizeToTray();
        }
    } catch (const std::exception &e) {
        qDebug() << "退出应用时发生错误: " << e.what();
    }
    if (life)
        m_exiting = false;
}

void AppExitService::minimizeToTray() {
    if (m_tray.isInitialized()) {
        m_tray.hideToTray();
        return;
    }
    // Without a tray icon a hidden window could not be brought back: keep it in the taskbar.
    if (QWidget *window = m_windows.mainWindow())
        window->showMinimized();
}

void AppExitService::handleClosePress() {
    if (m_exiting || m_dialog)
        return;
    const bool tray = m_tray.initSystemTray();
    if (!m_preference.shouldShowExitDialog()) {
        const auto preference = m_preference.getExitPreference();
        if (preference.action) {
            m_tasks.start(handleExitAction(*preference.action));
        }
        return;
    }
    OverlayHost *host = OverlayHost::main();
    if (!host) {
        // No window to ask in: end the program as the tray's "退出" does.
        m_tasks.start(handleExitAction(ExitAction::close));
        return;
    }
    m_dialog = ExitDialog::open(
        host,
        [this](std::optional<ExitAction> action, bool remember) {
            m_dialog = nullptr;
            if (!action)
                return;
            if (remember)
                m_preference.saveExitPreference(*action);
            m_tasks.start(handleExitAction(*action));
        },
        tray ? ExitAction::minimizeToTray : ExitAction::close);
}

} // namespace kivo
