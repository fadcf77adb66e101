#pragma once

#include "services/exit_dialog.h"
#include "services/exit_preference_service.h"
#include "utils/task_scope.h"

#include <QObject>
#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class TrayService;
class UserService;
class WindowService;

namespace platform {
class ExitRequests;
} // namespace platform

// Carries out closing the program or hiding it to the tray. A second request while one runs is
// ignored. Closing does not sign the user out.
class AppExitService : public QObject {
    Q_OBJECT
public:
    AppExitService(WindowService &windows, TrayService &tray, UserService &users, Preferences &preferences,
                   QObject *parent = nullptr);
    ~AppExitService() override;

    // The system asking the program to end (the session's end, a signal) closes it as the tray's "退出" does.
    void listenTo(platform::ExitRequests &requests);

    // A hung room server must not keep "正在退出..." on screen for ever.
    static constexpr int kDisposeTimeoutMs = 10000;

    QCoro::Task<void> handleExitAction(ExitAction action);
    // The close button's press: the tray set-up, then the remembered choice or the exit dialog.
    void handleClosePress();

    bool isExiting() const { return m_exiting; }
    ExitDialog *openDialog() const { return m_dialog; }

    void setDisposeTimeoutMs(int ms) { m_disposeTimeoutMs = ms; }
    // What ends the process once the room is left and the monitor stopped: the start-up code closes its window
    // for good; tests replace it.
    void setCloseWindow(std::function<void()> close) { m_closeWindow = std::move(close); }

private:
    QCoro::Task<void> disposePlayEngine();
    QCoro::Task<void> closeForSystem();
    void minimizeToTray();

    WindowService &m_windows;
    TrayService &m_tray;
    UserService &m_users;
    ExitPreferenceService m_preference;
    bool m_exiting = false;
    int m_disposeTimeoutMs = kDisposeTimeoutMs;
    std::function<void()> m_closeWindow;
    QPointer<ExitDialog> m_dialog;
    platform::ExitRequests *m_systemRequests = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
