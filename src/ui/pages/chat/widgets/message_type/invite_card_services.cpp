#include "pages/chat/widgets/message_type/invite_card_services.h"

#include "pages/chat/widgets/message_type/channel_invite_widget.h"
#include "pages/chat/widgets/message_type/game_invite_widget.h"

#include <QLabel>

namespace kivo {

std::function<QWidget *(const ChatMessageContent &, QWidget *)> inviteCardBuilder(InviteCardServices services) {
    return [services](const ChatMessageContent &part, QWidget *parent) -> QWidget * {
        if (part.type == QLatin1String("game_invite"))
            return new GameInviteWidget(part, services, parent);
        if (part.type == QLatin1String("channel_invite"))
            return new ChannelInviteWidget(part, services, parent);
        return nullptr;
    };
}

QLabel *inviteCardLabel(const QString &text, int pixelSize, bool bold, QWidget *parent) {
    auto *shown = new QLabel(text, parent);
    shown->setTextFormat(Qt::PlainText);
    QFont f = shown->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    shown->setFont(f);
    return shown;
}

} // namespace kivo
