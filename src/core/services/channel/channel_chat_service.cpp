#include "services/channel/channel_chat_service.h"

#include "services/user/user_service.h"
#include "utils/chat_utils.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>

namespace kivo {

ChannelChatService::ChannelChatService(ChannelSonRecordApi records, PictureUpload upload, UserService &user)
    : m_records(std::move(records)), m_upload(std::move(upload)), m_user(user) {}

// The current time in milliseconds, kept unique so two quick sends never share an id.
QString ChannelChatService::temporaryId() {
    m_lastId = qMax(QDateTime::currentMSecsSinceEpoch(), m_lastId + 1);
    return QString::number(m_lastId);
}

QCoro::Task<void> ChannelChatService::sendMessage(QString channelSonId, QJsonArray operations,
                                                  MessageCallback onLocalMessage, MessageCallback onUpdate) {
    try {
        const std::optional<User> user = m_user.getCurrentUser();
        if (!user)
            co_return;
        const QString text = QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
        const ChatMessage local = ChatMessage::create(temporaryId(), user->id, user->nickname, user->headPortrait,
                                                      QStringLiteral("text"), text, QDateTime::currentDateTime(), true);
        onLocalMessage(local);
        ChannelSonRecordApi records = m_records;
        ChatUtils::Poster post = [records, channelSonId](QString content) mutable -> QCoro::Task<void> {
            return records.sendMessage(channelSonId, content, QStringLiteral("text"));
        };
        co_await ChatUtils::sendMessage(local, operations, m_upload, post, onUpdate);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("发送消息失败: ") + QString::fromUtf8(e.what());
    }
}

} // namespace kivo
