#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/cloud/server_backup.h"
#include "utils/task_scope.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class AppButton;
class TextButton;
class Toaster;

// Asks before an unlocked backup is deleted. "删除" runs the caller's deletion; a failure is toasted and leaves
// the dialog open and usable again, success closes it.
class DeleteBackupDialog : public OverlayDialog {
    Q_OBJECT
public:
    using Delete = std::function<QCoro::Task<void>()>;

    DeleteBackupDialog(QWidget *context, const cloud::ServerBackup &backup, Toaster &toasts, Delete onDelete);

    bool isDeleting() const { return m_deleting; }
    AppButton *deleteButton() const { return m_delete; }
    TextButton *cancelButton() const { return m_cancel; }

    void confirm();

private:
    static QCoro::Task<void> run(DeleteBackupDialog *self, Toaster *toasts, Delete action);
    void setDeleting(bool deleting);

    Toaster &m_toasts;
    Delete m_onDelete;
    bool m_deleting = false;
    AppButton *m_delete;
    TextButton *m_cancel;
    TaskScope m_tasks;
};

} // namespace kivo
