#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/friend_relation.h"
#include "utils/task_scope.h"

#include <QDateTime>
#include <QSet>
#include <optional>

class QLabel;
class QStackedWidget;
class QTimer;

namespace kivo {

class ApiService;
class FriendList;
class ImageLoader;
class LoadErrorView;
class TextButton;
class Toaster;

// Invites others to a server: friends one by one through the friend picker, or anyone through the
// server's invitation link, which counts down to its expiry. A link that fails to load shows the failure with "重试"
// in its place.
class InviteDialog : public OverlayDialog {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        ImageLoader *images;
        Toaster &toasts;
    };

    // channelName and channelSonId may be empty (no name known, no channel open).
    InviteDialog(QWidget *context, Services services, QString channelId, QString channelName, QString channelSonId);

    // The line under the link box: empty without an expiry, else the time left or that it has passed.
    static QString expireTimeText(const std::optional<QDateTime> &expireTime, const QDateTime &now);

    bool isLoading() const { return m_loading; }
    bool linkFailed() const { return m_linkFailed; }
    LoadErrorView *linkError() const { return m_linkError; }
    const QString &inviteLink() const { return m_link; }
    const QSet<QString> &invited() const { return m_invited; }
    const QSet<QString> &inviting() const { return m_inviting; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *linkLabel() const { return m_linkLabel; }
    QLabel *expiryLabel() const { return m_expiry; }
    TextButton *copyButton() const { return m_copy; }
    FriendList *friendList() const { return m_friends; }
    QTimer *countdown() const { return m_countdown; }

    void copyInviteLink();
    // Sends the invitation into the friend's conversation; every request is sent, as the picker asks.
    void invite(const FriendInfo &info);

protected:
    // The card keeps its fixed size; the friend list's rows would otherwise ask for more height.
    QRect panelGeometry(const QSize &hint) const override;

private:
    static QCoro::Task<void> loadInviteCode(InviteDialog *self);
    static QCoro::Task<void> sendInvite(InviteDialog *self, ApiService *api, Toaster *toasts, QString channelId,
                                        QString channelSonId, FriendInfo info);
    void showLink();
    void retryLink();
    void updateExpiry();
    void syncFriends();
    void applyTheme();

    Services m_services;
    QString m_channelId;
    QString m_channelName;
    QString m_channelSonId;
    QString m_link;
    std::optional<QDateTime> m_expireTime;
    bool m_loading = true;
    bool m_linkFailed = false;
    QSet<QString> m_invited;
    QSet<QString> m_inviting;

    QLabel *m_title = nullptr;
    FriendList *m_friends = nullptr;
    QStackedWidget *m_linkArea = nullptr;
    QWidget *m_linkBox = nullptr;
    QWidget *m_linkDivider = nullptr;
    QLabel *m_linkLabel = nullptr;
    TextButton *m_copy = nullptr;
    QLabel *m_expiry = nullptr;
    LoadErrorView *m_linkError = nullptr;
    QTimer *m_countdown = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
