#pragma once

#include "utils/task_scope.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QAbstractButton;

namespace kivo {

class AppButton;
class PlatformService;
class Preferences;
class Toaster;

// "系统设置": the start with the user's session and the reset of the remembered close-window answer.
class TraySettings : public QWidget {
    Q_OBJECT
public:
    TraySettings(PlatformService &platform, Preferences &preferences, Toaster &toasts, QWidget *parent = nullptr);

    QAbstractButton *autoStartSwitch() const { return m_switch; }
    AppButton *resetButton() const { return m_reset; }
    bool isAutoStartOn() const { return m_autoStart; }

private:
    static QCoro::Task<void> readAutoStart(TraySettings *self, PlatformService *platform);
    static QCoro::Task<void> switchAutoStart(TraySettings *self, PlatformService *platform, bool enabled);
    void showAutoStart(bool on);

    PlatformService &m_platform;
    Preferences &m_preferences;
    Toaster &m_toasts;
    QAbstractButton *m_switch = nullptr;
    AppButton *m_reset = nullptr;
    bool m_autoStart = false;
    bool m_switching = false;
    TaskScope m_tasks;
};

} // namespace kivo
