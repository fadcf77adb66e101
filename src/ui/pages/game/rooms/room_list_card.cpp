#include "pages/game/rooms/room_list_card.h"

#include "controls/app_button.h"
#include "pages/game/game_text.h"
#include "pages/game/rooms/room_card_title.h"
#include "pages/game/rooms/room_status_mark.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "views/user_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

RoomListCard::RoomListCard(const GameRoom &room, ImageLoader &images, std::function<void(GameRoom)> onJoin,
                           QWidget *parent)
    : QWidget(parent), m_onJoin(std::move(onJoin)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    m_avatar = new UserAvatar(room.headPortrait, 48, &images, this);
    m_avatar->setOnline(true);
    top->addWidget(m_avatar);
    m_title = new RoomCardTitle(this);
    m_title->setObjectName(QStringLiteral("roomTitle"));
    m_title->setFont(game_text::font(16, true));
    top->addWidget(m_title, 1);
    m_lock = new QLabel(this);
    m_lock->setObjectName(QStringLiteral("roomLock"));
    top->addWidget(m_lock);
    column->addLayout(top);

    auto *players = new QHBoxLayout;
    players->setSpacing(6);
    m_people = new QLabel(this);
    players->addWidget(m_people);
    m_players = new QLabel(this);
    m_players->setObjectName(QStringLiteral("roomPlayers"));
    AppStyle::setTextRole(m_players, AppStyle::TextRole::secondary);
    players->addWidget(m_players, 1);
    column->addLayout(players);
    column->addStretch(1);

    auto *bottom = new QHBoxLayout;
    m_status = new RoomStatusMark(this);
    bottom->addWidget(m_status, 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    AppButtonOptions options;
    options.text = QStringLiteral("加入");
    options.height = 30;
    options.loadingText = QString();
    options.padding = QMargins(16, 4, 16, 4);
    m_join = new AppButton(options, this);
    m_join->setObjectName(QStringLiteral("roomJoin"));
    bottom->addWidget(m_join);
    column->addLayout(bottom);
    setRoom(room);
    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { applyTheme(); });
}

void RoomListCard::applyTheme() {
    const QColor icon = ThemeHelper::secondaryTextColor();
    m_lock->setPixmap(IconFont::pixmap(QStringLiteral("lock"), 18, icon, devicePixelRatioF()));
    m_people->setPixmap(IconFont::pixmap(QStringLiteral("people"), 16, icon, devicePixelRatioF()));
    update();
}

void RoomListCard::setRoom(const GameRoom &room) {
    m_room = room;
    setObjectName(QStringLiteral("roomCard_") + room.id);
    m_avatar->setHeadPortrait(room.headPortrait);
    m_title->setFullText(room.title);
    m_lock->setVisible(room.hasPassword());
    m_players->setText(QStringLiteral("%1/%2 玩家").arg(room.joinCount).arg(room.maxHeadcount));
    m_status->setAllowed(room.isAllowJoin);
    applyJoining();
}

void RoomListCard::setJoining(bool joining) {
    m_joining = joining;
    applyJoining();
}

void RoomListCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StylePainter::fillRoundedRect(painter, QRectF(rect()), 8, ThemeHelper::cardColor());
}

void RoomListCard::applyJoining() {
    m_join->setLoading(m_joining);
    m_join->setButtonDisabled(!m_room.isAllowJoin || m_joining);
    const GameRoom room = m_room;
    auto onJoin = m_onJoin;
    m_join->setOnPressed([onJoin, room] { onJoin(room); });
}

} // namespace kivo
