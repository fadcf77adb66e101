#include "services/tray_service.h"

#include "services/app_exit_service.h"
#include "services/window_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace kivo {

namespace {
const QString kBuiltInIcon = QStringLiteral(":/images/app/app_icon.png");
}

TrayService::TrayService(WindowService &windows, AppExitService &exit, QObject *parent)
    : QObject(parent), m_windows(windows), m_exit(exit),
      m_trayAvailable([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {}

TrayService::~TrayService() = default;

QStringList TrayService::iconCandidates() {
    return {QStringLiteral("assets/images/app/app_icon.ico"), QStringLiteral("app_icon.ico"),
            QStringLiteral("assets/images/app/app_icon.ico"), QStringLiteral("windows/runner/resources/app_icon.ico")};
}

QWidget *TrayService::window() const { return m_windows.mainWindow(); }

bool TrayService::initSystemTray() {
    if (m_initialized)
        return true;
    if (!m_trayAvailable()) {
        qDebug() << "系统托盘初始化失败: 没有可用的系统托盘";
        return false;
    }
    QStringList files;
    const QDir appDir(QCoreApplication::applicationDirPath());
    for (const auto &candidate : iconCandidates())
        files.append(appDir.filePath(candidate));
    files.append(kBuiltInIcon);
    for (const auto &file : files) {
        if (!QFileInfo::exists(file))
            continue;
        QIcon icon(file);
        if (icon.isNull() || icon.availableSizes().isEmpty())
            continue;
        m_tray = std::make_unique<QSystemTrayIcon>(icon);
        m_tray->setToolTip(QStringLiteral("柯沃开黑 - 游戏娱乐平台"));
        break;
    }
    if (!m_tray) {
        qDebug() << "系统托盘初始化失败: 没有可用的托盘图标";
        return false;
    }
    createMenu();
    registerTrayEvents();
    m_tray->show();
    m_initialized = true;
    return true;
}

void TrayService::createMenu() {
    m_menu = std::make_unique<QMenu>();
    m_menu->setTitle(QStringLiteral("柯沃开黑"));
    connect(m_menu->addAction(QStringLiteral("显示主界面")), &QAction::triggered, this, &TrayService::showMainWindow);
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("退出")), &QAction::triggered, this, &TrayService::exitApp);
    m_tray->setContextMenu(m_menu.get());
}

void TrayService::registerTrayEvents() {
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            showMainWindow();
    });
    qDebug() << "托盘事件监听注册成功";
}

void TrayService::showMainWindow() {
    QWidget *w = window();
    if (!w) {
        qDebug() << "显示窗口失败: 主窗口不存在";
        return;
    }
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

bool TrayService::isWindowHidden() const {
    const QWidget *w = window();
    return !w || !w->isVisible();
}

void TrayService::hideToTray() {
    if (QWidget *w = window())
        w->hide();
    else
        qDebug() << "隐藏窗口到托盘失败: 主窗口不存在";
}

void TrayService::exitApp() { m_tasks.start(m_exit.handleExitAction(ExitAction::close)); }

} // namespace kivo
