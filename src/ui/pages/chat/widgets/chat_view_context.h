#pragma once

#include "models/chat_message.h"

#include <QString>
#include <functional>

class QWidget;

namespace kivo {

class ImageLoader;

// What the conversation view needs from its owner to draw messages.
struct ChatViewContext {
    // Builds the card of a "channel_invite" or "game_invite" part; none (or a null widget) draws nothing.
    std::function<QWidget *(const ChatMessageContent &part, QWidget *parent)> inviteCard;
    // True for the member's own message still shown from what they typed (sending, failed or just sent):
    // only its pictures may be local files. Without it every picture must be a web address.
    std::function<bool(const ChatMessage &message)> isOwnPending;
    // Opens a clicked picture; without it the picture viewer opens.
    std::function<void(const QString &address, bool allowLocalFile, QWidget *context)> onOpenPicture;
    // Loads avatars and web pictures; without it they show their fallbacks. The conversation view
    // sets it to its own loader.
    ImageLoader *images = nullptr;

    bool allowsLocalPictures(const ChatMessage &message) const { return isOwnPending && isOwnPending(message); }
};

} // namespace kivo
