#pragma once

#include "routes/auth_guard.h"

#include "app/main_app.h"
#include "app/main_window.h"
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace kivo {

class AppServices;

// The start-up of the main program over the services it is handed: the window, the update check,
// the tray, the platform services, the route observer and the root application, in that order. The stored
// session is read beside the update check, so its wait does not add to the check's.
class AppStartup : public QObject {
    Q_OBJECT
public:
    // Answers the self-update screen when a newer version exists, or null to go on.
    using UpdateCheck = std::function<QCoro::Task<QWidget *>()>;
    using ScreenFactory = std::function<QWidget *()>;
    using PlatformServices = std::function<QCoro::Task<void>()>;

    AppStartup(QStringList arguments, AppServices &services, QObject *parent = nullptr);
    ~AppStartup() override;

    void setUpdateCheck(UpdateCheck check, ScreenFactory checkingScreen = {});
    void setPlatformServices(PlatformServices services) { m_platformServices = std::move(services); }
    // Reads the stored session; it runs while the update check is asked and ends before the platform services.
    void setSessionRestore(PlatformServices restore) { m_sessionRestore = std::move(restore); }
    void setSignedInCheck(AuthGuard::SignedInCheck check) { m_signedIn = std::move(check); }

    QCoro::Task<void> run();

    MainWindow *window() const { return m_window; }
    MainApp *app() const { return m_app; }
    bool startedHidden() const;

signals:
    // The root application is on screen (or the self-update screen took over the run).
    void started();

private:
    QStringList m_arguments;
    AppServices &m_services;
    UpdateCheck m_updateCheck;
    ScreenFactory m_checkingScreen;
    PlatformServices m_platformServices;
    PlatformServices m_sessionRestore;
    AuthGuard::SignedInCheck m_signedIn;
    QPointer<MainWindow> m_window;
    QPointer<MainApp> m_app;
};

} // namespace kivo
