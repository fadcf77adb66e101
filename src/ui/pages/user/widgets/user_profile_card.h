#pragma once

#include "models/channel/channel_role.h"
#include "models/sys/process.h"
#include "models/user.h"
#include "models/user/user_badge.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace kivo {

class ApiService;
class FriendSessionRepository;
class ImageLoader;
class Navigator;
class PopupOverlayController;
class Toaster;
class UserAvatar;

// A user's profile card: banner, avatar, nickname and code, badges, introduction, activity and the
// roles in a server, with the "私信" and "拉黑" actions when asked. It loads the profile from a user
// id, or shows a user record its caller holds.
class UserProfileCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<User> user;
        ImageLoader *images = nullptr; // loads the avatar's picture
        bool showActions = false;
        bool showOnline = false;
        QWidget *footer = nullptr; // taken over by the card
        int minHeight = 320;
        // When given, the card loads this user's profile and ignores `user`.
        std::optional<QString> userId;
        std::optional<QString> channelId;                  // the server whose roles are shown; sent with a userId only
        std::optional<QList<UserBadge>> badges;            // shown with a given `user`
        ApiService *api = nullptr;                         // the profile request and the actions
        FriendSessionRepository *sessions = nullptr;       // "私信" opens the conversation through it
        Navigator *navigator = nullptr;                    // ... and shows it
        Toaster *toasts = nullptr;                         // where the actions tell their outcome
        PopupOverlayController *popupController = nullptr; // closed before the block confirmation
        int blockConfirmDelayMs = 100;
    };

    explicit UserProfileCard(Options options, QWidget *parent = nullptr);

    static constexpr int kBannerHeight = 120;
    static constexpr int kAvatarSize = 72;

    // A new user id, server or user record loads again (times aside); new badges alone do not ask the server.
    void setOptions(Options options);

    QLabel *nicknameLabel() const { return m_nickname; }
    QLabel *codeLabel() const { return m_code; }
    UserAvatar *avatar() const { return m_avatar; }
    QWidget *footer() const { return m_footer; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    // The sections shown now, by their labels' texts ("个人介绍", "正在玩", "角色", ...).
    QStringList sectionTitles() const;
    QStringList roleNames() const;
    int badgeCount() const;
    // "已玩了 …" / "已听了 …" while an activity shows.
    QString activityLine() const;
    QAbstractButton *messageButton() const { return m_messageButton; }
    QAbstractButton *blockButton() const { return m_blockButton; }
    bool isBannerPictureShown() const { return !m_banner.isNull(); }

    void openConversation();
    void confirmBlock();

    // An introduction worth a section: not empty and not an empty document.
    static bool hasIntroduction(const QString &introduction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void load();
    static QCoro::Task<void> fetch(UserProfileCard *self, quint64 ticket, ApiService *api, QString userId,
                                   std::optional<QString> channelId);
    static QCoro::Task<void> startConversation(ApiService *api, FriendSessionRepository *sessions, Toaster *toasts,
                                               Navigator *navigator, QString userId);
    std::optional<User> shownUser() const;
    void rebuild();
    void buildContent();
    void buildBody(const User &user);
    void loadBanner(const QString &address);
    void requestBanner();
    void placeOverlays();

    Options m_options;
    bool m_loadedOnce = false;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<User> m_user;
    std::optional<QList<UserBadge>> m_badges;
    QList<ChannelRole> m_roles;
    std::optional<Process> m_process;
    RequestGeneration m_requests;
    QString m_bannerAddress;
    QImage m_banner;
    QSize m_bannerShown; // device pixels the banner was last asked at

    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    UserAvatar *m_avatar = nullptr;
    QLabel *m_nickname = nullptr;
    QLabel *m_code = nullptr;
    QWidget *m_footer = nullptr;
    QAbstractButton *m_messageButton = nullptr;
    QAbstractButton *m_blockButton = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
