#pragma once

#include "utils/task_scope.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace kivo {

class AppServices;

// Each time the main window gains focus, looks at the clipboard for a room invitation and offers it
// over the window; the check is not awaited. Ends its part in the window service with itself.
class ClipboardInviteHook : public QObject {
    Q_OBJECT
public:
    ClipboardInviteHook(AppServices &services, QWidget *window, QObject *parent = nullptr);
    ~ClipboardInviteHook() override;

    bool isChecking() const { return m_checking; }

private:
    static QCoro::Task<void> check(ClipboardInviteHook *self);

    AppServices &m_services;
    QPointer<QWidget> m_window;
    int m_listener = 0;
    bool m_checking = false;
    TaskScope m_tasks;
};

} // namespace kivo
