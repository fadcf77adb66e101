#pragma once

#include "models/game/game_room_user.h"

#include <QWidget>

namespace kivo {

class ImageLoader;
class PopupOverlay;
class PopupOverlayController;
class UserAvatar;

// A member's 40-pixel avatar with the online dot; a click opens and closes the member's profile card.
class PlayerAvatar : public QWidget {
    Q_OBJECT
public:
    PlayerAvatar(const GameRoomUser &member, ImageLoader *images, QWidget *parent = nullptr);

    static constexpr int kSize = 40;

    void setMember(const GameRoomUser &member);
    UserAvatar *avatar() const { return m_avatar; }
    PopupOverlay *popup() const { return m_popup; }

private:
    GameRoomUser m_member;
    ImageLoader *m_images;
    PopupOverlayController *m_controller;
    UserAvatar *m_avatar;
    PopupOverlay *m_popup;
};

} // namespace kivo
