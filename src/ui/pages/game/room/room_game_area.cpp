#include "pages/game/room/room_game_area.h"

#include "controls/hover_icon_button.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/game/room/player_card_view.h"
#include "pages/game/room/player_list_view.h"
#include "pages/game/room/room_chat_panel.h"

#include <QEasingCurve>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

RoomGameArea::RoomGameArea(Options options, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gameArea"));

    m_playersArea = new QWidget(this);
    m_playersArea->setObjectName(QStringLiteral("playersArea"));
    auto *players = new QVBoxLayout(m_playersArea);
    players->setContentsMargins(16, 16, 16, 8);
    m_playerStack = new QStackedWidget(m_playersArea);
    m_cards = new PlayerCardView(options.players, m_playerStack);
    m_list = new PlayerListView(options.players, m_playerStack);
    m_playerStack->addWidget(m_cards);
    m_playerStack->addWidget(m_list);
    players->addWidget(m_playerStack);

    m_chatPanel = new RoomChatPanel(this);
    m_chatPanel->setObjectName(QStringLiteral("chatPanel"));
    auto *chatLayout = new QVBoxLayout(m_chatPanel);
    chatLayout->setContentsMargins(0, 6, 0, 0);
    m_chatToggle = new HoverIconButton(QStringLiteral("keyboard_arrow_up"), QStringLiteral("展开聊天框"),
                                       options.toggleChat, m_chatPanel);
    m_chatToggle->setObjectName(QStringLiteral("chatToggle"));
    ChatWidget::Options chat;
    chat.context.inviteCard = options.inviteCard;
    chat.onLoadMore = options.loadMore;
    chat.onRetry = options.retryChat;
    Preferences *preferences = options.preferences;
    ImageLoader *images = options.images;
    const QString draftKey = options.draftKey;
    QPointer toggle(m_chatToggle);
    auto send = options.send;
    chat.editor = [send, preferences, images, draftKey, toggle](QWidget *editorParent) -> QWidget * {
        ChatEdit::Options edit;
        edit.onSendMessage = send;
        edit.sessionId = draftKey;
        if (toggle)
            edit.extraActions = {toggle.data()};
        edit.transparent = true;
        edit.showExpandButton = false;
        edit.canSend = true;
        edit.images = images;
        return new ChatEdit(edit, *preferences, editorParent);
    };
    chat.context.isOwnPending = options.isOwnPending;
    chat.canSend = true;
    chat.transparent = true;
    chat.imageLoader = options.images;
    m_chat = new ChatWidget(chat, {}, m_chatPanel);
    chatLayout->addWidget(m_chat);

    m_chatAnimation = new QVariantAnimation(this);
    m_chatAnimation->setDuration(kChatAnimationMs);
    m_chatAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_chatAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_playersShare = value.toReal();
        relayout();
    });
}

void RoomGameArea::relayout() {
    const int h = height();
    const int w = width();
    const int players = qRound(h * m_playersShare);
    m_playersArea->setGeometry(0, 0, w, players);
    m_chatPanel->setGeometry(0, players, w, h - players);
}

void RoomGameArea::resizeEvent(QResizeEvent *) { relayout(); }

void RoomGameArea::setUsers(const QList<GameRoomUser> &users) {
    m_cards->setUsers(users);
    m_list->setUsers(users);
}

void RoomGameArea::refreshPlayers() {
    m_cards->refresh();
    m_list->refresh();
}

void RoomGameArea::showCardView(bool cardView) {
    m_playerStack->setCurrentWidget(cardView ? static_cast<QWidget *>(m_cards) : m_list);
}

void RoomGameArea::setChat(const std::function<ChatWidget::State()> &current, bool pushed) {
    if (pushed)
        m_chat->postState(current);
    else
        m_chat->setState(current());
}

void RoomGameArea::setChatCollapsed(bool collapsed) {
    m_chatToggle->setIcon(collapsed ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                          collapsed ? QStringLiteral("展开聊天框") : QStringLiteral("收起聊天框"));
    m_chatAnimation->stop();
    m_chatAnimation->setStartValue(m_playersShare);
    m_chatAnimation->setEndValue(collapsed ? kPlayersCollapsed : kPlayersExpanded);
    m_chatAnimation->start();
}

} // namespace kivo
