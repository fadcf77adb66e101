#pragma once

#include <functional>

class QWidget;

namespace kivo {

class ApiService;
class ChannelProvider;
class FriendSessionRepository;
class ImageLoader;
class MemberListService;
class Navigator;
class Preferences;
class Toaster;
class UserService;
class WebSocketService;
struct ChatMessageContent;

// What the servers area's pages, settings and widgets may use; its route factory builds it.
struct ChannelServices {
    ApiService &api;
    ChannelProvider &channels;
    UserService &user;
    WebSocketService &webSocket;
    MemberListService &memberLists;
    Preferences &preferences; // the editor's drafts
    FriendSessionRepository &friendSessions;
    ImageLoader &images;
    Toaster &toasts;
    Navigator &navigator;
    // Draws invitation messages in the channels.
    std::function<QWidget *(const ChatMessageContent &part, QWidget *parent)> inviteCards;
};

} // namespace kivo
