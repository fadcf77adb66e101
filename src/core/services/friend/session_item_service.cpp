#include "services/friend/session_item_service.h"

#include "services/user/user_service.h"
#include "utils/chat_utils.h"

#include <QDateTime>
#include <QJsonDocument>

namespace kivo {

SessionItemService::SessionItemService(FriendRecordApi records, PictureUpload upload, UserService &user)
    : m_records(std::move(records)), m_upload(std::move(upload)), m_user(user) {}

QString SessionItemService::temporaryId() {
    m_lastId = qMax(QDateTime::currentMSecsSinceEpoch(), m_lastId + 1);
    return QString::number(m_lastId);
}

QCoro::Task<void> SessionItemService::sendMessage(QJsonArray operations, Added onMessageAdded, Updated onMessageUpdated,
                                                  QString sessionId) {
    const std::optional<User> user = m_user.getCurrentUser();
    if (!user)
        co_return;
    const QString text = QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
    const ChatMessage provisional =
        ChatMessage::create(temporaryId(), user->id, user->nickname, user->headPortrait, QStringLiteral("text"), text,
                            QDateTime::currentDateTime(), true);
    onMessageAdded(provisional);
    FriendRecordApi records = m_records;
    ChatUtils::Poster post = [records, sessionId](QString content) mutable -> QCoro::Task<void> {
        return records.sendMessage(content, sessionId, QStringLiteral("text"));
    };
    co_await ChatUtils::sendMessage(provisional, operations, m_upload, post, onMessageUpdated);
}

} // namespace kivo
