#include "pages/game/room/player_avatar.h"

#include "models/user.h"
#include "pages/user/widgets/user_profile_card.h"
#include "popups/popup_overlay.h"
#include "views/user_avatar.h"

#include <QVBoxLayout>

namespace kivo {

PlayerAvatar::PlayerAvatar(const GameRoomUser &member, ImageLoader *images, ProfileCardSource profiles, QWidget *parent)
    : QWidget(parent), m_member(member), m_images(images), m_profiles(profiles),
      m_controller(new PopupOverlayController(this)), m_avatar(new UserAvatar(member.headPortrait, kSize, images)) {
    m_avatar->setOnline(member.isOnline);
    m_avatar->setCursor(Qt::PointingHandCursor);
    PopupOverlayOptions options;
    options.hoverMode = false;
    options.tapOutsideToClose = true;
    options.direction = PopupDirection::right;
    options.offset = QPoint(290, 100);
    options.width = 280;
    options.controller = m_controller;
    options.contentBuilder = [this](const std::function<void()> &) -> QWidget * {
        User user;
        user.id = m_member.userId;
        user.nickname = m_member.nickname;
        user.nicknameCode = m_member.nicknameCode;
        user.headPortrait = m_member.headPortrait;
        user.isOnline = m_member.isOnline.value_or(false);
        UserProfileCard::Options card;
        card.user = user;
        card.images = m_images;
        card.showActions = true;
        card.showOnline = true;
        card.minHeight = 320;
        if (m_profiles.api) {
            // The member's own profile, loaded by id; the card closes its popup before a confirmation.
            card.userId = m_member.userId;
            card.api = m_profiles.api;
            card.sessions = m_profiles.sessions;
            card.toasts = m_profiles.toasts;
            card.navigator = m_profiles.navigator;
            card.popupController = m_controller;
        }
        return new UserProfileCard(card);
    };
    m_popup = new PopupOverlay(m_avatar, nullptr, options, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_popup);
    setFixedSize(kSize, kSize);
}

void PlayerAvatar::setMember(const GameRoomUser &member) {
    if (member.headPortrait != m_member.headPortrait)
        m_avatar->setHeadPortrait(member.headPortrait);
    if (member.isOnline != m_member.isOnline)
        m_avatar->setOnline(member.isOnline);
    m_member = member;
}

} // namespace kivo
