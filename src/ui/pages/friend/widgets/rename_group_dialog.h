#pragma once

#include "api/friend/friend_session_api.h"
#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class AppButton;
class AppTextField;
class TextButton;

// Renames a group conversation.
class RenameGroupDialog : public OverlayDialog {
    Q_OBJECT
public:
    using OnSuccess = std::function<void(const QString &title)>;

    RenameGroupDialog(QWidget *context, FriendSessionApi api, QString sessionId, const QString &title,
                      OnSuccess onSuccess);

    AppTextField *field() const { return m_field; }
    AppButton *confirmButton() const { return m_confirm; }
    TextButton *cancelButton() const { return m_cancel; }
    bool isSaving() const { return m_saving; }

    void rename();

protected:
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<void> runRename(RenameGroupDialog *self, FriendSessionApi api, QString sessionId, QString title);
    void setSaving(bool saving);

    FriendSessionApi m_api;
    QString m_sessionId;
    OnSuccess m_onSuccess;
    AppTextField *m_field;
    AppButton *m_confirm;
    TextButton *m_cancel;
    bool m_saving = false;
    bool m_focused = false;
    TaskScope m_tasks;
};

// Opens the dialog so that a tap outside closes it, and returns at once.
RenameGroupDialog *showRenameGroupDialog(QWidget *context, FriendSessionApi api, QString sessionId,
                                         const QString &title, RenameGroupDialog::OnSuccess onSuccess = {});

} // namespace kivo
