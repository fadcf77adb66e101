#pragma once

#include "images/shown_picture.h"
#include "models/chat_message.h"
#include "pages/chat/widgets/message_type/invite_card_services.h"
#include "utils/task_scope.h"

#include <QImage>
#include <QJsonObject>
#include <QWidget>

class QLabel;

namespace kivo {

class AppButton;

// A room invitation in a conversation. Its texts are the sender's: the join looks the share code up
// and lets the member confirm the room the server resolves before anything joins.
class GameInviteWidget : public QWidget {
    Q_OBJECT
public:
    GameInviteWidget(ChatMessageContent content, InviteCardServices services, QWidget *parent = nullptr);

    static constexpr int kWidth = 360;

    // The invitation as the card reads it: an empty object when the text is no JSON object.
    static QJsonObject readContent(const QString &text);

    const QJsonObject &invite() const { return m_invite; }
    AppButton *joinButton() const { return m_join; }
    bool isJoining() const { return m_joining; }
    bool hasPicture() const { return m_hasPicture; }
    bool pictureLoaded() const { return !m_picture.isNull(); }

    void handleJoinRoom();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> lookUp(QString shareCode);
    void setJoining(bool joining);
    void applyTheme();

    QJsonObject m_invite;
    InviteCardServices m_services;
    bool m_hasPicture = false;
    QImage m_picture; // covering the card, at its size
    ShownPicture m_shownPicture;
    bool m_joining = false;
    AppButton *m_join = nullptr;
    QList<QLabel *> m_texts;
    TaskScope m_tasks;
};

} // namespace kivo
