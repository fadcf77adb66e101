#pragma once

#include "utils/task_scope.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace kivo {

class AppExitService;
class WindowService;

// The tray icon with its menu; shows, hides and inspects the main window for the rest of the client.
class TrayService : public QObject {
    Q_OBJECT
public:
    TrayService(WindowService &windows, AppExitService &exit, QObject *parent = nullptr);
    ~TrayService() override;

    // Sets the icon up once per run; without a usable icon or system tray it stays unset, so the
    // next call tries again. Returns whether the icon exists.
    bool initSystemTray();
    bool isInitialized() const { return m_initialized; }

    void showMainWindow();
    bool isWindowHidden() const;
    void hideToTray();

    QSystemTrayIcon *trayIcon() const { return m_tray.get(); }
    QMenu *menu() const { return m_menu.get(); }

    // The icon files tried in order, below the folder of the executable; the built-in icon follows.
    static QStringList iconCandidates();

    // Tests decide whether a system tray exists.
    void setTrayAvailableCheck(std::function<bool()> check) { m_trayAvailable = std::move(check); }

private:
    void createMenu();
    void registerTrayEvents();
    void exitApp();
    QWidget *window() const;

    WindowService &m_windows;
    AppExitService &m_exit;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
    bool m_initialized = false;
    std::function<bool()> m_trayAvailable;
    TaskScope m_tasks;
};

} // namespace kivo
