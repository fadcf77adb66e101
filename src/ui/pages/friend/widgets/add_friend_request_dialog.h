#pragma once

#include "api/friend/friend_ask_api.h"
#include "dialogs/overlay_dialog.h"
#include "models/user/user_search_result.h"
#include "utils/task_scope.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;

namespace kivo {

class AppButton;
class ImageLoader;
class TextButton;
class Toaster;

// Sends a friend request with a short message to one user.
class AddFriendRequestDialog : public OverlayDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 100;

    AddFriendRequestDialog(QWidget *context, FriendAskApi api, Toaster &toasts, UserSearchResult user,
                           ImageLoader *images);

    const UserSearchResult &user() const { return m_user; }
    bool isSending() const { return m_sending; }
    QPlainTextEdit *messageField() const { return m_message; }
    QLabel *counter() const { return m_counter; }
    QLabel *codeLabel() const { return m_code; }
    AppButton *sendButton() const { return m_send; }
    TextButton *cancelButton() const { return m_cancel; }

    void send();

private:
    static QCoro::Task<void> runSend(AddFriendRequestDialog *self, FriendAskApi api, QString userId, QString message);
    void setSending(bool sending);
    void showLength();

    FriendAskApi m_api;
    Toaster &m_toasts;
    UserSearchResult m_user;
    QPlainTextEdit *m_message;
    QLabel *m_counter;
    QLabel *m_code = nullptr;
    AppButton *m_send;
    TextButton *m_cancel;
    bool m_sending = false;
    TaskScope m_tasks;
};

// Opens the dialog as a modal one that a tap outside does not close, and returns at once.
AddFriendRequestDialog *showAddFriendRequestDialog(QWidget *context, FriendAskApi api, Toaster &toasts,
                                                   UserSearchResult user, ImageLoader *images);

} // namespace kivo
