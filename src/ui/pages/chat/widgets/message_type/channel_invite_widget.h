#pragma once

#include "models/channel/channel_invite.h"
#include "models/chat_message.h"
#include "pages/chat/widgets/message_type/invite_card_services.h"
#include "utils/task_scope.h"

#include <QWidget>

namespace kivo {

class AppButton;

// A server invitation in a conversation: the server, its member count and a join button, or a
// "已失效" stamp once the invitation has expired.
class ChannelInviteWidget : public QWidget {
    Q_OBJECT
public:
    ChannelInviteWidget(ChatMessageContent content, InviteCardServices services, QWidget *parent = nullptr);

    static constexpr int kWidth = 260;

    bool expired() const { return m_expired; }
    AppButton *joinButton() const { return m_join; }
    bool isJoining() const { return m_joining; }

    void handleJoin();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> join(QString code);
    void setJoining(bool joining);

    ChannelInviteContent m_invite;
    InviteCardServices m_services;
    bool m_expired = false;
    bool m_joining = false;
    AppButton *m_join = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
