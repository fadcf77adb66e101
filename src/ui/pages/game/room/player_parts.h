#pragma once

#include "models/game/game_room_user.h"
#include "pages/game/room/player_avatar.h"

#include <QPoint>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace kivo {

class CopyLabel;
class ImageLoader;
class LatencyIndicator;
class Toaster;

// What both player views are given by the room page.
struct PlayerViewContext {
    std::function<void(const QString &userId)> onTransferOwnership;
    std::function<void(const QString &userId)> onKickPlayer;
    std::function<bool(const GameRoomUser &member)> canShowPlayerActions;
    std::function<void()> onInvite; // the invitation item at the end
    ImageLoader *images = nullptr;
    Toaster *toasts = nullptr;  // the copied address's toast
    ProfileCardSource profiles; // what a member's profile card loads with
};

// The pieces of one member's card or row; each view lays them out its own way.
struct PlayerParts {
    PlayerAvatar *avatar = nullptr;
    QLabel *nickname = nullptr;
    QWidget *ownerMark = nullptr;
    CopyLabel *ip = nullptr;
    LatencyIndicator *latency = nullptr;
    QWidget *transfer = nullptr;
    QWidget *kick = nullptr;
};

namespace player_parts {

inline bool isOwner(const GameRoomUser &member) { return member.isRoomKing == 1; }

// `nameWidth`: the nickname is cut with an ellipsis beyond it.
PlayerParts make(const GameRoomUser &member, const PlayerViewContext &context, QWidget *parent, QPoint popupOffset,
                 int actionSize, int nameWidth);
// Brings the pieces to the member's current record and the viewer's rights.
void update(PlayerParts &parts, const GameRoomUser &member, const PlayerViewContext &context);

// The invitation item's round glyph and hint.
QWidget *inviteGlyph(QWidget *parent, int size);

} // namespace player_parts

} // namespace kivo
