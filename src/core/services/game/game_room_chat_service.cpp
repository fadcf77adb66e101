#include "services/game/game_room_chat_service.h"

#include "services/user/user_service.h"
#include "utils/chat_utils.h"

#include <QDateTime>
#include <QJsonDocument>
#include <atomic>

namespace kivo {

GameRoomChatService::GameRoomChatService(GameRoomChatApi chat, PictureUpload upload, UserService &user)
    : m_chat(std::move(chat)), m_upload(std::move(upload)), m_user(user) {}

QString GameRoomChatService::localId() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(++counter);
}

QCoro::Task<void> GameRoomChatService::sendMessage(QString gameRoomId, QJsonArray ops, Created onCreated,
                                                   Updated onUpdated) {
    const std::optional<User> user = m_user.getCurrentUser();
    if (!user)
        co_return;
    const QString typed = QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
    const ChatMessage local = ChatMessage::create(localId(), user->id, user->nickname, user->headPortrait,
                                                  QStringLiteral("text"), typed, QDateTime::currentDateTime(), true);
    onCreated(local);
    GameRoomChatApi chat = m_chat;
    ChatUtils::Poster post = [chat, gameRoomId](QString content) mutable -> QCoro::Task<void> {
        return chat.sendMessage(content, gameRoomId);
    };
    co_await ChatUtils::sendMessage(local, ops, m_upload, post, onUpdated);
}

} // namespace kivo
