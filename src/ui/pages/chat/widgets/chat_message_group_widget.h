#pragma once

#include "models/chat_message.h"
#include "pages/chat/widgets/chat_view_context.h"
#include "utils/keyed_rows.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kivo {

class UserAvatar;

// One run of a sender's messages: the day divider when a new day begins, the avatar, name and time,
// the first message, then the follow-up messages with their time gutter. Updated in place by message id.
class ChatMessageGroupWidget : public QWidget {
    Q_OBJECT
public:
    ChatMessageGroupWidget(const ChatMessageGroup &group, int index, const QList<ChatMessageGroup> &groups,
                           ChatViewContext context, QWidget *parent = nullptr);
    // More follow-ups of a long run, shown right below the row before: no divider, avatar or name, every
    // message of `group` in the follow-ups' column.
    static ChatMessageGroupWidget *continuation(const ChatMessageGroup &group, ChatViewContext context,
                                                QWidget *parent = nullptr);

    // The same run with its messages changed, or its place in the list: only what changed is rebuilt.
    void setGroup(const ChatMessageGroup &group, int index, const QList<ChatMessageGroup> &groups);

    const ChatMessageGroup &group() const { return m_group; }
    bool showsDayDivider() const;
    bool isContinuation() const { return m_continuation; }
    // The day divider's text; null while the group has never shown its divider.
    QLabel *dayLabel() const { return m_dayLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    UserAvatar *avatar() const { return m_avatar; }
    // The widget of one message (its content rows and error line), by id.
    QWidget *messageWidget(const QString &id) const;

private:
    struct Continuation {};
    ChatMessageGroupWidget(const ChatMessageGroup &group, ChatViewContext context, QWidget *parent, Continuation);
    void addFollowUpColumn();
    void showDivider(bool shown);
    void syncFollowUps();

    ChatMessageGroup m_group;
    ChatViewContext m_context;
    bool m_continuation = false;
    QWidget *m_divider = nullptr;
    QLabel *m_dayLabel = nullptr;
    UserAvatar *m_avatar = nullptr;
    QWidget *m_name = nullptr;
    QLabel *m_timeLabel = nullptr;
    QVBoxLayout *m_firstSlot = nullptr;
    QWidget *m_first = nullptr;
    QWidget *m_followUps = nullptr;
    QVBoxLayout *m_followUpLayout = nullptr;
    KeyedRows<QWidget *> m_followUpRows;
};

} // namespace kivo
