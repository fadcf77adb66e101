#pragma once

#include "models/chat_message.h"
#include "services/game/room_join.h"

#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;
class QWidget;

namespace kivo {

class ApiService;
class ImageLoader;
class Navigator;
class Toaster;

// What the invitation cards of a conversation use to join.
struct InviteCardServices {
    ApiService *api = nullptr;
    ImageLoader *images = nullptr;
    std::function<QCoro::Task<void>()> reloadChannels; // the member's servers after a join
    RoomEngineJoin joinRoom;                           // the play engine's join of a room
    Toaster &toasts;
    Navigator &navigator; // opens the joined server
};

// The conversation view's builder of "game_invite" and "channel_invite" cards; null for other types.
std::function<QWidget *(const ChatMessageContent &, QWidget *)> inviteCardBuilder(InviteCardServices services);

// A card's text: plain, never rich text, since the sender wrote it.
QLabel *inviteCardLabel(const QString &text, int pixelSize, bool bold, QWidget *parent);

} // namespace kivo
