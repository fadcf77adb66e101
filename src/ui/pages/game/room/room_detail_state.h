#pragma once

#include "models/chat_message.h"
#include "models/game/game_room_info.h"
#include "models/game/game_room_user.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace kivo {

// What the room page knows of its room: the room's information, the members and whether the member owns
// the room, the view chosen, and the room chat as loaded page by page, pushed and sent from here.
class RoomDetailState {
public:
    explicit RoomDetailState(QString roomId) : m_roomId(std::move(roomId)) {}

    const QString &roomId() const { return m_roomId; }
    const std::optional<GameRoomInfo> &roomInfo() const { return m_roomInfo; }
    void setRoomInfo(std::optional<GameRoomInfo> room) { m_roomInfo = std::move(room); }
    // A "game_hall_change" body that tells this room changed.
    bool isUpdateOfThisRoom(const QJsonObject &body) const;
    // The door shown at once: the new value, none without a room.
    std::optional<bool> toggleAllowJoin();
    // The server kept the door as it was.
    void revertAllowJoin(bool allow);

    const QList<GameRoomUser> &users() const { return m_users; }
    void setUsers(QList<GameRoomUser> users) { m_users = std::move(users); }
    bool isKing() const { return m_isKing; }
    // Whether the signed-in member owns the room by the members listed; true when that flipped.
    bool updateKing(const std::optional<QString> &userId);
    bool canShowPlayerActions(const GameRoomUser &member) const { return m_isKing && member.isRoomKing != 1; }
    // The owner the members list, or none.
    const GameRoomUser *king() const;

    bool isCardView() const { return m_isCardView; }
    void setCardView(bool cardView) { m_isCardView = cardView; }
    bool isChatCollapsed() const { return m_chatCollapsed; }
    void toggleChatCollapsed() { m_chatCollapsed = !m_chatCollapsed; }

    const QList<ChatMessage> &messages() const { return m_messages; } // newest first
    int chatPage() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingMore() const { return m_loadingMore; }
    // The next older page is asked for; false while one loads or when none is left.
    bool startLoadMore();
    // A page of the chat arrived. The first one keeps the lines pushed or sent while it loaded.
    void takeChatPage(int page, const QList<ChatMessage> &lines, bool hasMore);
    // A page failed: back to the last page that loaded, so the next approach to the top asks for it again.
    void chatPageFailed(int page);
    // A pushed line: shown once by its id; the member's own line takes the place of the copy shown while sending.
    void takePushedLine(const ChatMessage &pushed);
    // A line sent from this page, shown until the server's copy replaces it.
    void addOwnLine(const ChatMessage &message);
    bool replaceLine(const ChatMessage &message);
    bool isOwnPending(const ChatMessage &message) const { return m_ownIds.contains(message.id); }

private:
    QString m_roomId;
    std::optional<GameRoomInfo> m_roomInfo;
    QList<GameRoomUser> m_users;
    bool m_isKing = false;
    bool m_isCardView = true;
    bool m_chatCollapsed = true;
    QList<ChatMessage> m_messages;
    QSet<QString> m_ownIds; // lines sent from this page, until the server's copy replaces them
    int m_page = 1;
    bool m_hasMore = false;
    bool m_loadingMore = false;
};

} // namespace kivo
