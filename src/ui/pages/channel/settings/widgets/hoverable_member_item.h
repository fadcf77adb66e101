#pragma once

#include "controls/tap_area.h"
#include "models/channel/channel_son_role_user.h"

#include <QColor>

class QLabel;

namespace kivo {

class ImageLoader;
class UserAvatar;

// A member row: avatar, nickname over code, the selected colour behind it when selected, the hover
// colour under the pointer. A trailing control shows only under the pointer.
class HoverableMemberItem : public TapArea {
    Q_OBJECT
public:
    HoverableMemberItem(ChannelSonRoleUser member, std::function<void()> onTap, bool isSelected, QWidget *trailing,
                        ImageLoader *images, QWidget *parent = nullptr);

    const ChannelSonRoleUser &member() const { return m_member; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QWidget *trailing() const { return m_trailing; }
    QLabel *nicknameLabel() const { return m_nickname; }
    QLabel *codeLabel() const { return m_code; }
    // The background drawn now, or invalid for none.
    QColor currentBackground() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyStyle();
    void elide();

    ChannelSonRoleUser m_member;
    bool m_selected;
    QWidget *m_trailing;
    UserAvatar *m_avatar;
    QLabel *m_nickname;
    QLabel *m_code;
};

} // namespace kivo
