#pragma once

#include "api/file/file_api.h"
#include "api/game/game_room_chat_api.h"
#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "models/chat_message.h"
#include "models/game/game_room_info.h"
#include "models/game/game_room_user.h"
#include "pages/game/room/player_avatar.h"
#include "pages/game/room/room_backdrop.h"
#include "pages/game/room/room_detail_state.h"
#include "pages/game/room/room_game_area.h"
#include "services/websocket_service.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QStackedWidget;

namespace kivo {

class ChatWidget;
class GameRoomPreferenceService;
class HoverIconButton;
class ImageLoader;
class LoadErrorLine;
class LoadErrorView;
class Navigator;
class PlayerCardView;
class PlayerListView;
class Preferences;
class RoomHeader;
class RoomInfoPanel;
class Toaster;
class UserService;

// The room a member is in, at "/games/room-detail/:roomId": the players with their latency, the room's
// chat and the room's information and actions, kept current by the room's pushes. Closing the page
// keeps the member in the room.
class RoomDetailPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const GameRoomInfo &)> share;                              // "share" button
        std::function<void(const GameRoomInfo &, QWidget *context)> launchGame;       // "开始游戏"
        std::function<void(const GameRoomInfo &, QWidget *context)> gamePathSettings; // "游戏路径设置"
        // The invitation item; the owner is the one the invitation names.
        std::function<void(const GameRoomInfo &, const GameRoomUser &owner, QWidget *context)> inviteFriends;
    };

    struct Services {
        GameRoomsApi rooms;
        GameRoomUsersApi members;
        GameRoomChatApi chat;
        PictureUpload files; // the chat's pictures
        UserService &user;
        WebSocketService &webSocket;
        GameRoomPreferenceService &viewMode;
        Preferences &preferences; // the chat drafts
        Navigator &navigator;
        ImageLoader &images;
        Toaster &toasts;
        // The play engine's leave; completes once the member is out.
        std::function<QCoro::Task<void>()> leaveRoom;
        // The room's own editor; none opens the standard one.
        std::function<void(QWidget *context, const GameRoomInfo &room)> editRoom;
        std::function<bool(const QUrl &)> openLink; // none: the default browser
        // Draws invitation messages in the room chat; none shows them as text.
        std::function<QWidget *(const ChatMessageContent &part, QWidget *parent)> inviteCard = {};
        ProfileCardSource profiles = {}; // the members' profile cards
    };

    static inline const QStringList kPushTypes{
        QStringLiteral("game_hall_change"),    QStringLiteral("game_room_chat"),
        QStringLiteral("game_king_latency"),   QStringLiteral("game_user_join_room"),
        QStringLiteral("game_user_exit_room"), QStringLiteral("game_king_transfer")};
    static constexpr qreal kPlayersCollapsed = RoomGameArea::kPlayersCollapsed;
    static constexpr qreal kPlayersExpanded = RoomGameArea::kPlayersExpanded;
    static constexpr int kChatAnimationMs = RoomGameArea::kChatAnimationMs;

    RoomDetailPage(QString roomId, Services services, Actions actions, QWidget *parent = nullptr);
    ~RoomDetailPage() override;

    const QString &roomId() const { return m_state.roomId(); }
    const std::optional<GameRoomInfo> &roomInfo() const { return m_state.roomInfo(); }
    const QList<GameRoomUser> &users() const { return m_state.users(); }
    bool isCurrentUserKing() const { return m_state.isKing(); }
    bool isCardView() const { return m_state.isCardView(); }
    bool isChatCollapsed() const { return m_state.isChatCollapsed(); }
    const QList<ChatMessage> &messages() const { return m_state.messages(); }
    int currentPage() const { return m_state.chatPage(); }
    bool hasMore() const { return m_state.hasMore(); }
    bool isLoadingMore() const { return m_state.isLoadingMore(); }
    bool canShowPlayerActions(const GameRoomUser &member) const { return m_state.canShowPlayerActions(member); }

    RoomHeader *header() const { return m_header; }
    RoomInfoPanel *infoPanel() const { return m_info; }
    PlayerCardView *cardView() const { return m_gameArea->cardView(); }
    PlayerListView *listView() const { return m_gameArea->listView(); }
    ChatWidget *chat() const { return m_gameArea->chat(); }
    HoverIconButton *chatToggle() const { return m_gameArea->chatToggle(); }
    QWidget *gameArea() const { return m_gameArea; }
    QWidget *playersArea() const { return m_gameArea->playersArea(); }
    QWidget *chatPanel() const { return m_gameArea->chatPanel(); }

    void loadMoreMessages();
    void retryChat();
    void sendMessage(QJsonArray operations);
    void toggleChat();
    QCoro::Task<void> saveViewMode(bool cardView);
    QCoro::Task<void> toggleAllowJoin();
    void goHome();
    // The exit button: asks first, then leaves the room and goes to the games tab.
    void confirmLeave();
    QCoro::Task<void> leave();
    void confirmKick(const QString &userId);
    void confirmTransfer(const QString &userId);
    QCoro::Task<void> kickPlayer(QString userId);
    QCoro::Task<void> transferOwnership(QString userId);
    void invite();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> loadUsers();
    QCoro::Task<void> loadRoomInfo(GameRoomsApi rooms);
    QCoro::Task<void> loadMessages();
    void checkCurrentUserKing();
    void registerPushes();
    void handlePush(const QString &type, const QJsonObject &body);
    void setUsers(QList<GameRoomUser> users);
    void setRoomInfo(std::optional<GameRoomInfo> room);
    void applyViewMode();
    void updateChat(bool pushed = false);
    void scrollChatLater(int delayMs = 0);
    void addMessage(const ChatMessage &message);
    void replaceMessage(const ChatMessage &message);
    void buildGameArea(QWidget *parent);

    Services m_services;
    Actions m_actions;
    QList<WebSocketService::ListenerHandle> m_handles;
    RoomDetailState m_state;
    RequestGeneration m_roomLoads;
    RoomBackdrop m_backdrop;

    RoomHeader *m_header = nullptr;
    RoomInfoPanel *m_info = nullptr;
    QStackedWidget *m_gameStack = nullptr;
    LoadErrorView *m_roomFailure = nullptr;
    LoadErrorLine *m_usersFailure = nullptr;
    RoomGameArea *m_gameArea = nullptr;
    QString m_chatError; // why the last chat page failed to load; empty when it loaded
    TaskScope m_tasks;
};

} // namespace kivo
