#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace kivo {

// The displayable part of a message.
struct ChatMessageContent {
    QString type; // "text", "channel_invite" or "game_invite"
    QString content;
    QDateTime createTime;
    bool showTime = true;

    QJsonObject toJson() const;
    bool operator==(const ChatMessageContent &other) const = default;
};

// One message as the conversation view shows it. The view draws `messages`, never `content`, so a
// sender can change `content` (uploaded picture paths) while the local pictures stay on screen.
struct ChatMessage {
    QString id;
    QString senderId;
    QString senderName;
    std::optional<QString> headPortrait;
    QString content;
    QDateTime createTime;
    QString type;
    QString userId;
    QString nickname;
    QList<ChatMessageContent> messages;
    bool loading = false;
    QString errorMsg;

    // A message of one content part mirroring its own type, content and time, as every producer
    // builds it.
    static ChatMessage create(const QString &id, const QString &userId, const QString &nickname,
                              const std::optional<QString> &headPortrait, const QString &type, const QString &content,
                              const QDateTime &createTime, bool loading = false, const QString &errorMsg = {});

    // Every field copied; the given ones replaced. The copy shares this message's parts.
    ChatMessage copyWith(const std::optional<QString> &content = std::nullopt,
                         std::optional<bool> loading = std::nullopt,
                         const std::optional<QString> &errorMsg = std::nullopt) const;

    QJsonObject toJson() const;
    bool operator==(const ChatMessage &other) const = default;
};

// A run of consecutive messages of one sender within one day; built by the conversation view.
struct ChatMessageGroup {
    QString userId;
    QString nickname;
    std::optional<QString> headPortrait;
    QDateTime createTime;
    QString dateKey; // yyyy-MM-dd
    QList<ChatMessage> messages;

    bool operator==(const ChatMessageGroup &other) const = default;
};

// A conversation's shown messages, newest first, as the chat screens keep them.
namespace chat_messages {

// Puts the message in place of the shown one with the same id; false when none is shown.
bool replaceById(QList<ChatMessage> &messages, const ChatMessage &message);
// The member's own message comes back as a push: it takes the place of the copy shown while sending (the
// oldest own copy that has not failed, with the same sender and content), so it is not shown twice.
// False when there is no such copy.
bool takeOwnCopy(QList<ChatMessage> &messages, QSet<QString> &ownIds, const ChatMessage &pushed);
// A pushed message: it updates the one shown with its id (a page that was read after the server stored it can
// come before its push), takes the place of the member's own copy, or else is the newest.
void takePushed(QList<ChatMessage> &messages, QSet<QString> &ownIds, const ChatMessage &pushed);
// Shows the newest page in place of what is shown. What was pushed or sent while it loaded is newer than it:
// what the page does not hold stays, in front of it.
void takeFirstPage(QList<ChatMessage> &messages, const QList<ChatMessage> &page);
// Adds an older page behind the shown messages. Pages are counted from the newest message, so one that loads
// after new messages arrived repeats some already shown: those are left out.
void appendOlder(QList<ChatMessage> &messages, const QList<ChatMessage> &older);

} // namespace chat_messages

} // namespace kivo
