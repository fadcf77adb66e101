#pragma once

#include "models/chat_message.h"
#include "models/game/game_room_user.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/game/room/player_parts.h"

#include <QJsonArray>
#include <QList>
#include <QWidget>
#include <functional>

class QStackedWidget;
class QVariantAnimation;

namespace kivo {

class HoverIconButton;
class ImageLoader;
class PlayerCardView;
class PlayerListView;
class Preferences;

// The room page's game area: the players as cards or as a list above the room chat, which grows over
// them when opened.
class RoomGameArea : public QWidget {
public:
    struct Options {
        PlayerViewContext players;
        std::function<void()> toggleChat;
        std::function<void()> loadMore;
        std::function<void()> retryChat; // the chat page that failed to load, asked for again
        std::function<void(const QJsonArray &operations)> send;
        std::function<bool(const ChatMessage &message)> isOwnPending;
        std::function<QWidget *(const ChatMessageContent &part, QWidget *parent)> inviteCard;
        Preferences *preferences = nullptr; // the chat drafts
        ImageLoader *images = nullptr;
        QString draftKey;
    };

    static constexpr qreal kPlayersCollapsed = 0.6; // share of the game area while the chat is small
    static constexpr qreal kPlayersExpanded = 0.2;
    static constexpr int kChatAnimationMs = 300;

    RoomGameArea(Options options, QWidget *parent);

    void relayout();
    void setUsers(const QList<GameRoomUser> &users);
    // The owner's actions follow who owns the room now.
    void refreshPlayers();
    void showCardView(bool cardView);
    // The chat's lines, newest first, its paging and why its last page failed to load, as the room holds them.
    // A pushed line shows with the others pushed within the same frame, read from the room when the frame
    // comes.
    void setChat(const std::function<ChatWidget::State()> &current, bool pushed = false);
    // The chat grows over the players or gives them their room back.
    void setChatCollapsed(bool collapsed);

    QWidget *playersArea() const { return m_playersArea; }
    PlayerCardView *cardView() const { return m_cards; }
    PlayerListView *listView() const { return m_list; }
    QWidget *chatPanel() const { return m_chatPanel; }
    ChatWidget *chat() const { return m_chat; }
    HoverIconButton *chatToggle() const { return m_chatToggle; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal m_playersShare = kPlayersCollapsed;
    QWidget *m_playersArea = nullptr;
    QStackedWidget *m_playerStack = nullptr;
    PlayerCardView *m_cards = nullptr;
    PlayerListView *m_list = nullptr;
    QWidget *m_chatPanel = nullptr;
    ChatWidget *m_chat = nullptr;
    HoverIconButton *m_chatToggle = nullptr;
    QVariantAnimation *m_chatAnimation = nullptr;
};

} // namespace kivo
