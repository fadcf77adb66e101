#include "app/app_startup.h"

#include "app/app_services.h"
#include "app/main_app.h"
#include "app/main_window.h"
#include "app/startup_probe.h"
#include "services/toasts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QWidget>
#include <optional>

namespace kivo {

AppStartup::AppStartup(QStringList arguments, AppServices &services, QObject *parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_services(services) {}

AppStartup::~AppStartup() = default;

void AppStartup::setUpdateCheck(UpdateCheck check, ScreenFactory checkingScreen) {
    m_updateCheck = std::move(check);
    m_checkingScreen = std::move(checkingScreen);
}

bool AppStartup::startedHidden() const { return m_arguments.contains(QStringLiteral("-min")); }

QCoro::Task<void> AppStartup::run() {
    QPointer self(this);
    const bool hidden = startedHidden();
    // The question goes out first, so its round trip overlaps building and showing the checking screen.
    std::optional<QCoro::Task<QWidget *>> checking;
    if (m_updateCheck)
        checking.emplace(m_updateCheck());
    std::optional<QCoro::Task<void>> restoring;
    if (m_sessionRestore)
        restoring.emplace(m_sessionRestore());
    m_window = new MainWindow;
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->setScreen(m_checkingScreen ? m_checkingScreen() : new QWidget);
    m_window->setClosePressHandler([exit = &m_services.exit] { exit->handleClosePress(); });
    // The exit service closes the window it was handed without knowing its class.
    m_services.exit.setCloseWindow([window = m_window] {
        if (window)
            window->closeForExit();
        // A hidden window's close does not end the event loop by itself.
        QCoreApplication::quit();
    });
    StartupProbe::mark("checking-screen");
    m_services.windows.initializeMainWindow(m_window, hidden);

    if (checking) {
        QWidget *updating = nullptr;
        try {
            updating = co_await *checking;
        } catch (const std::exception &e) {
            qDebug() << "检查更新失败: " << e.what();
        }
        if (!self || !m_window)
            co_return;
        if (updating) {
            // The self-update replaces the rest of the run. It shows its window even after "-min":
            // a hidden update screen would leave an invisible client stuck.
            m_window->setScreen(updating);
            if (!m_window->isVisible())
                m_window->show();
            emit started();
            co_return;
        }
    }

    StartupProbe::mark("update-checked");
    m_services.tray.initSystemTray();

    if (restoring) {
        try {
            co_await *restoring;
        } catch (const std::exception &e) {
            qDebug() << "读取登录状态失败: " << e.what();
        }
        if (!self || !m_window)
            co_return;
    }
    StartupProbe::mark("session");

    QString platformFailure;
    if (m_platformServices) {
        try {
            auto starting = m_platformServices();
            co_await starting;
        } catch (const std::exception &e) {
            platformFailure = QString::fromUtf8(e.what());
            qDebug() << "平台服务启动失败: " << platformFailure;
        }
        if (!self || !m_window)
            co_return;
    }

    StartupProbe::mark("platform");
    m_app = new MainApp(m_window, m_signedIn, m_services);
    m_app->start();
    StartupProbe::mark("routed");
    if (!platformFailure.isEmpty())
        Toasts::showError(platformFailure);
    emit started();
}

} // namespace kivo
