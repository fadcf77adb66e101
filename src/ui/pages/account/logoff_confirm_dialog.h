#pragma once

#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;

namespace kivo {

class AppButton;
class TextButton;

// Asks for the account's password before the account is closed. The typed password goes when the
// dialog closes, however it closes.
class LogoffConfirmDialog : public OverlayDialog {
    Q_OBJECT
public:
    // `onConfirm` gets the password exactly as typed; the dialog stays open and busy while it runs.
    LogoffConfirmDialog(QWidget *context, std::function<void()> onCancel,
                        std::function<QCoro::Task<void>(QString)> onConfirm);

    static constexpr int kWidth = 420;

    QLineEdit *passwordField() const { return m_password; }
    AppButton *confirmButton() const { return m_confirm; }
    TextButton *cancelButton() const { return m_cancel; }
    bool isBusy() const { return m_busy; }

private:
    static QCoro::Task<void> runConfirm(LogoffConfirmDialog *self, std::function<QCoro::Task<void>(QString)> onConfirm,
                                        QString password);
    void setBusy(bool busy);

    std::function<void()> m_onCancel;
    std::function<QCoro::Task<void>(QString)> m_onConfirm;
    QLineEdit *m_password = nullptr;
    AppButton *m_confirm = nullptr;
    TextButton *m_cancel = nullptr;
    bool m_busy = false;
    TaskScope m_tasks;
};

// Opens the dialog over the window of `context` (the dimmed barrier closes it) and returns at once.
LogoffConfirmDialog *showLogoffConfirmDialog(QWidget *context, std::function<void()> onCancel,
                                             std::function<QCoro::Task<void>(QString)> onConfirm);

} // namespace kivo
