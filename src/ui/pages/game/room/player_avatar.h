#pragma once

#include "models/game/game_room_user.h"

#include <QWidget>

namespace kivo {

class ApiService;
class FriendSessionRepository;
class ImageLoader;
class Navigator;
class PopupOverlay;
class PopupOverlayController;
class Toaster;
class UserAvatar;

// What a member's profile card loads the member's profile and runs its actions with; without an API
// client the card shows the member as the room lists it.
struct ProfileCardSource {
    ApiService *api = nullptr;
    FriendSessionRepository *sessions = nullptr;
    Toaster *toasts = nullptr;
    Navigator *navigator = nullptr;
};

// A member's 40-pixel avatar with the online dot; a click opens and closes the member's profile card.
class PlayerAvatar : public QWidget {
    Q_OBJECT
public:
    PlayerAvatar(const GameRoomUser &member, ImageLoader *images, ProfileCardSource profiles = {},
                 QWidget *parent = nullptr);

    static constexpr int kSize = 40;

    void setMember(const GameRoomUser &member);
    UserAvatar *avatar() const { return m_avatar; }
    PopupOverlay *popup() const { return m_popup; }

private:
    GameRoomUser m_member;
    ImageLoader *m_images;
    ProfileCardSource m_profiles;
    PopupOverlayController *m_controller;
    UserAvatar *m_avatar;
    PopupOverlay *m_popup;
};

} // namespace kivo
