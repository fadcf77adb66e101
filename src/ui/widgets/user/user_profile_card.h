#pragma once

#include "models/user.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace kivo {

class ImageLoader;
class UserAvatar;

// A user's profile card. For now the form the side menu needs: the banner, the avatar, the
// nickname and code of a given user, and the caller's footer; loading by user id, badges,
// introduction, activity, roles and the actions follow with the account area.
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
    };

    explicit UserProfileCard(Options options, QWidget *parent = nullptr);

    static constexpr int kBannerHeight = 120;
    static constexpr int kAvatarSize = 72;

    QLabel *nicknameLabel() const { return m_nickname; }
    QLabel *codeLabel() const { return m_code; }
    UserAvatar *avatar() const { return m_avatar; }
    QWidget *footer() const { return m_footer; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Options m_options;
    UserAvatar *m_avatar = nullptr;
    QLabel *m_nickname = nullptr;
    QLabel *m_code = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_footer = nullptr;
};

} // namespace kivo
