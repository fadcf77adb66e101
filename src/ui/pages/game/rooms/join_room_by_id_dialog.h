#pragma once

#include "pages/game/rooms/room_form.h"

namespace kivo {

// Asks for a room number and an optional password and runs the join with them.
class JoinRoomByIdDialog : public RoomSubmitDialog {
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<void>(QString, std::optional<QString>)>;

    JoinRoomByIdDialog(QWidget *context, Submit onSubmit);

    // Opens the dialog; completes when it has closed.
    static QCoro::Task<void> show(QWidget *context, Submit onSubmit);

    AppTextField *roomNoField() const { return m_roomNo; }
    AppTextField *passwordField() const { return m_password; }
    QString errorText() const;

    void submit();

private:
    bool check();

    Submit m_onSubmit;
    AppTextField *m_roomNo = nullptr;
    AppTextField *m_password = nullptr;
};

} // namespace kivo
