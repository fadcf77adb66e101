#pragma once

#include "controls/tap_area.h"
#include "models/friend_session.h"

#include <QString>
#include <functional>

namespace kivo {

class ImageLoader;

class UserAvatar;

// One row of the conversation list: avatar with the online dot, title, the "私信" badge or the time of
// the last message, and the last message; a close button while hovered.
class MessageItem : public TapArea {
    Q_OBJECT
public:
    using IdAction = std::function<void(const QString &id)>;

    MessageItem(FriendSession session, bool isSelected, IdAction onTap, IdAction onClose, ImageLoader *images,
                QWidget *parent = nullptr);

    static constexpr int kHeight = 60;

    // Touches only what changed.
    void setSession(const FriendSession &session);
    void setSelected(bool selected);

    const FriendSession &session() const { return m_session; }
    bool isSelected() const { return m_selected; }
    UserAvatar *avatar() const { return m_avatar; }
    QWidget *closeButton() const { return m_close; }
    // "私信", the relative time, or empty when the conversation has no time.
    QString trailingText() const;
    bool showsPrivateBadge() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applySession();

    FriendSession m_session;
    bool m_selected;
    IdAction m_onClose;
    UserAvatar *m_avatar = nullptr;
    QWidget *m_close = nullptr;
};

} // namespace kivo
