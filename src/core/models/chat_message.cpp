#include "models/chat_message.h"

#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

QJsonObject ChatMessageContent::toJson() const {
    return QJsonObject{{QStringLiteral("type"), type},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("createTime"), json::dateTimeValue(createTime)},
                       {QStringLiteral("showTime"), showTime}};
}

ChatMessage ChatMessage::create(const QString &id, const QString &userId, const QString &nickname,
                                const std::optional<QString> &headPortrait, const QString &type, const QString &content,
                                const QDateTime &createTime, bool loading, const QString &errorMsg) {
    ChatMessage message;
    message.id = id;
    message.senderId = userId;
    message.senderName = nickname;
    message.headPortrait = headPortrait;
    message.content = content;
    message.createTime = createTime;
    message.type = type;
    message.userId = userId;
    message.nickname = nickname;
    message.messages = {ChatMessageContent{type, content, createTime, true}};
    message.loading = loading;
    message.errorMsg = errorMsg;
    return message;
}

ChatMessage ChatMessage::copyWith(const std::optional<QString> &newContent, std::optional<bool> newLoading,
                                  const std::optional<QString> &newErrorMsg) const {
    ChatMessage copy = *this;
    if (newContent)
        copy.content = *newContent;
    if (newLoading)
        copy.loading = *newLoading;
    if (newErrorMsg)
        copy.errorMsg = *newErrorMsg;
    return copy;
}

QJsonObject ChatMessage::toJson() const {
    QJsonArray parts;
    for (const ChatMessageContent &part : messages)
        parts.append(part.toJson());
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("senderId"), senderId},
                       {QStringLiteral("senderName"), senderName},
                       {QStringLiteral("headPortrait"), headPortrait ? QJsonValue(*headPortrait) : QJsonValue()},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("createTime"), json::dateTimeValue(createTime)},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("userId"), userId},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("messages"), parts},
                       {QStringLiteral("loading"), loading},
                       {QStringLiteral("errorMsg"), errorMsg}};
}

namespace chat_messages {

bool replaceById(QList<ChatMessage> &messages, const ChatMessage &message) {
    for (ChatMessage &shown : messages) {
        if (shown.id == message.id) {
            shown = message;
            return true;
        }
    }
    return false;
}

bool takeOwnCopy(QList<ChatMessage> &messages, QSet<QString> &ownIds, const ChatMessage &pushed) {
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const ChatMessage &shown = messages[i];
        if (!ownIds.contains(shown.id) || !shown.errorMsg.isEmpty())
            continue;
        if (shown.userId != pushed.userId || shown.content != pushed.content)
            continue;
        ownIds.remove(shown.id);
        messages[i] = pushed;
        return true;
    }
    return false;
}

void takePushed(QList<ChatMessage> &messages, QSet<QString> &ownIds, const ChatMessage &pushed) {
    if (!pushed.id.isEmpty() && replaceById(messages, pushed))
        return;
    if (!takeOwnCopy(messages, ownIds, pushed))
        messages.prepend(pushed);
}

void takeFirstPage(QList<ChatMessage> &messages, const QList<ChatMessage> &page) {
    QSet<QString> ids;
    ids.reserve(page.size());
    for (const ChatMessage &m : page)
        ids.insert(m.id);
    QList<ChatMessage> merged;
    for (const ChatMessage &held : std::as_const(messages))
        if (held.id.isEmpty() || !ids.contains(held.id))
            merged.append(held);
    merged.append(page);
    messages = std::move(merged);
}

void appendOlder(QList<ChatMessage> &messages, const QList<ChatMessage> &older) {
    QSet<QString> shown;
    shown.reserve(messages.size());
    for (const ChatMessage &m : std::as_const(messages))
        shown.insert(m.id);
    for (const ChatMessage &m : older)
        if (m.id.isEmpty() || !shown.contains(m.id))
            messages.append(m);
}

} // namespace chat_messages

} // namespace kivo
