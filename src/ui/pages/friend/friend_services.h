#pragma once

#include <functional>

class QWidget;

namespace kivo {

class ApiService;
class FriendSessionRepository;
class ImageLoader;
class Navigator;
class Preferences;
class Toaster;
class UserService;
class WebSocketService;
struct ChatMessageContent;

// What the friends area's pages and their widgets may use; its route factory builds it.
struct FriendServices {
    ApiService &api;
    FriendSessionRepository &friendSessions;
    WebSocketService &webSocket;
    Preferences &preferences; // the editor's drafts
    UserService &user;
    ImageLoader &images;
    Toaster &toasts;
    Navigator &navigator;
    // Draws invitation messages in the conversations.
    std::function<QWidget *(const ChatMessageContent &part, QWidget *parent)> inviteCards;
};

} // namespace kivo
