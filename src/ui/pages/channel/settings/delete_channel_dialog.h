#pragma once

#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class AppButton;
class AppTextField;
class TextButton;

// Asks the member to type the server's name before the server is deleted. The confirm action does
// the deletion; the dialog closes with true when it succeeds and stays usable when it throws.
class DeleteChannelDialog : public OverlayDialog {
    Q_OBJECT
public:
    using ConfirmAction = std::function<QCoro::Task<void>()>;

    DeleteChannelDialog(QWidget *context, QString name, ConfirmAction onConfirm);

    bool isDeleting() const { return m_deleting; }
    AppTextField *nameField() const { return m_field; }
    AppButton *deleteButton() const { return m_delete; }
    TextButton *cancelButton() const { return m_cancel; }

    void confirm();
    void cancel();

private:
    static QCoro::Task<void> runConfirm(DeleteChannelDialog *self, ConfirmAction action);
    void updateButtons();

    QString m_name;
    ConfirmAction m_onConfirm;
    AppTextField *m_field = nullptr;
    AppButton *m_delete = nullptr;
    TextButton *m_cancel = nullptr;
    bool m_deleting = false;
    TaskScope m_tasks;
};

// Opens the dialog over the window of `context` and returns at once.
DeleteChannelDialog *showDeleteChannelDialog(const QString &name, QWidget *context,
                                             DeleteChannelDialog::ConfirmAction onConfirm);

} // namespace kivo
