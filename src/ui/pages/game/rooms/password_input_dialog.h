#pragma once

#include "pages/game/rooms/room_form.h"

namespace kivo {

// Asks for the password of a room chosen from the list and runs the join with it.
class PasswordInputDialog : public RoomSubmitDialog {
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<void>(QString)>;

    PasswordInputDialog(QWidget *context, Submit onSubmit);

    // Opens the dialog; completes when it has closed.
    static QCoro::Task<void> show(QWidget *context, Submit onSubmit);

    AppTextField *passwordField() const { return m_password; }
    QString errorText() const;

    void submit();

private:
    bool check();

    Submit m_onSubmit;
    AppTextField *m_password = nullptr;
};

} // namespace kivo
