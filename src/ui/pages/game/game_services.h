#pragma once

#include <functional>

class QWidget;

namespace kivo {

class ApiService;
class ChannelProvider;
class FriendSessionRepository;
class GameLaunchService;
class GameOnlineService;
class GamePathService;
class GameRoomPreferenceService;
class GameShareService;
class ImageLoader;
class Navigator;
class Preferences;
class Toaster;
class UserService;
class WebSocketService;
struct ChatMessageContent;

// What the games area's pages and their widgets may use; its route factory builds it.
struct GameServices {
    ApiService &api;
    UserService &user;
    WebSocketService &webSocket;
    GameRoomPreferenceService &roomPreferences;
    Preferences &preferences; // the chat drafts
    FriendSessionRepository &friendSessions;
    ChannelProvider &channels; // the invitation dialog's servers
    GameOnlineService &engine;
    GameShareService &share;
    GamePathService &paths;
    GameLaunchService &launcher;
    ImageLoader &images;
    Toaster &toasts;
    Navigator &navigator;
    // Draws invitation messages in the room chat.
    std::function<QWidget *(const ChatMessageContent &part, QWidget *parent)> inviteCards;
};

} // namespace kivo
