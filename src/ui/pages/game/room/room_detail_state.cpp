#include "pages/game/room/room_detail_state.h"

#include "services/game/game_room_members.h"

namespace kivo {

bool RoomDetailState::isUpdateOfThisRoom(const QJsonObject &body) const {
    const QJsonObject item = body.value(QStringLiteral("gameRoomItem")).toObject();
    return body.contains(QStringLiteral("gameRoomItem")) &&
           body.value(QStringLiteral("type")).toString() == QLatin1String("updateRoom") &&
           item.value(QStringLiteral("id")).toVariant().toString() == m_roomId;
}

std::optional<bool> RoomDetailState::toggleAllowJoin() {
    if (!m_roomInfo)
        return std::nullopt;
    const bool allow = !m_roomInfo->isAllowJoin.value_or(true);
    m_roomInfo->isAllowJoin = allow;
    return allow;
}

void RoomDetailState::revertAllowJoin(bool allow) {
    if (m_roomInfo)
        m_roomInfo->isAllowJoin = !allow;
}

bool RoomDetailState::updateKing(const std::optional<QString> &userId) {
    if (!userId)
        return false;
    const bool king = GameRoomMembers::isKing(m_users, *userId);
    if (king == m_isKing)
        return false;
    m_isKing = king;
    return true;
}

const GameRoomUser *RoomDetailState::king() const {
    const auto king = std::find_if(m_users.cbegin(), m_users.cend(),
                                   [](const GameRoomUser &member) { return member.isRoomKing == 1; });
    return king == m_users.cend() ? nullptr : &*king;
}

bool RoomDetailState::startLoadMore() {
    if (!m_hasMore || m_loadingMore)
        return false;
    ++m_page;
    m_loadingMore = true;
    return true;
}

void RoomDetailState::takeChatPage(int page, const QList<ChatMessage> &lines, bool hasMore) {
    if (page == 1) {
        chat_messages::takeFirstPage(m_messages, lines);
    } else {
        m_loadingMore = false;
        chat_messages::appendOlder(m_messages, lines);
    }
    m_hasMore = hasMore;
}

void RoomDetailState::chatPageFailed(int page) {
    if (page > 1) {
        m_loadingMore = false;
        m_page = page - 1;
    }
}

void RoomDetailState::takePushedLine(const ChatMessage &pushed) {
    chat_messages::takePushed(m_messages, m_ownIds, pushed);
}

void RoomDetailState::addOwnLine(const ChatMessage &message) {
    m_ownIds.insert(message.id);
    m_messages.prepend(message);
}

bool RoomDetailState::replaceLine(const ChatMessage &message) {
    return chat_messages::replaceById(m_messages, message);
}

} // namespace kivo
