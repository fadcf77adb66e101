#pragma once

#include "widgets/dialogs/overlay_dialog.h"

#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class AppButton;
class AppTextField;
class RoomForm;

// Asks for the password of a room chosen from the list and runs the join with it; stays open and busy
// until the join has ended, and open again when it failed.
class PasswordInputDialog : public OverlayDialog {
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<void>(QString)>;

    PasswordInputDialog(QWidget *context, Submit onSubmit);

    // Opens the dialog; completes when it has closed.
    static QCoro::Task<void> show(QWidget *context, Submit onSubmit);

    AppTextField *passwordField() const { return m_password; }
    QString errorText() const;
    AppButton *confirmButton() const { return m_confirm; }
    AppButton *cancelButton() const { return m_cancel; }
    bool isSubmitting() const { return m_submitting; }

    void submit();

private:
    static QCoro::Task<void> runSubmit(QPointer<PasswordInputDialog> self, Submit action, QString password);
    bool check();
    void setSubmitting(bool submitting);

    Submit m_onSubmit;
    RoomForm *m_form = nullptr;
    AppTextField *m_password = nullptr;
    AppButton *m_confirm = nullptr;
    AppButton *m_cancel = nullptr;
    bool m_submitting = false;
};

} // namespace kivo
