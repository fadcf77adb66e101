#include "pages/game/rooms/game_rooms_title_bar.h"
#include "theme/tokens/room_colors.h"

#include "pages/game/game_text.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace kivo {

GameRoomsTitleBar::GameRoomsTitleBar(const QString &gameTitle, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent) {
    auto *titleRow = new QHBoxLayout(this);
    titleRow->setContentsMargins(16, 12, 16, 12);
    titleRow->setSpacing(8);
    auto *back = new QToolButton(this);
    back->setObjectName(QStringLiteral("roomsBack"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    titleRow->addWidget(back);
    auto *heading = new QLabel(gameTitle, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName(QStringLiteral("roomsTitle"));
    heading->setFont(game_text::font(18, true));
    titleRow->addWidget(heading, 1);
    m_counters = new QWidget(this);
    auto *counters = new QHBoxLayout(m_counters);
    counters->setContentsMargins(0, 0, 0, 0);
    counters->setSpacing(6);
    auto counter = [this, counters](const QString &name) {
        auto *mark = new QLabel(m_counters);
        counters->addWidget(mark);
        auto *label = new QLabel(m_counters);
        label->setObjectName(name);
        counters->addWidget(label);
        return std::pair{mark, label};
    };
    QLabel *playerMark = nullptr;
    QLabel *roomMark = nullptr;
    std::tie(playerMark, m_players) = counter(QStringLiteral("roomsPlayerCount"));
    counters->addSpacing(12);
    std::tie(roomMark, m_rooms) = counter(QStringLiteral("roomsRoomCount"));
    // The sheet colours the counts: it would override a colour set through the palette.
    AppStyle::setTextRole(m_players, AppStyle::TextRole::roomOpen);
    AppStyle::setTextRole(m_rooms, AppStyle::TextRole::roomClosed);
    titleRow->addWidget(m_counters);

    // Pictures drawn in theme colours are drawn again when the theme changes.
    auto applyTheme = [this, back, playerMark, roomMark] {
        const qreal ratio = devicePixelRatioF();
        back->setIcon(IconFont::icon(QStringLiteral("arrow_back"), 24, ThemeHelper::iconColor()));
        for (auto [mark, icon, colour] : {std::tuple{playerMark, QStringLiteral("people"), tokens::room().open},
                                          std::tuple{roomMark, QStringLiteral("meeting_room"), tokens::room().closed}})
            mark->setPixmap(IconFont::pixmap(icon, 18, colour, ratio));
    };
    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, applyTheme);
}

void GameRoomsTitleBar::setCounts(qint64 players, qint64 rooms) {
    m_players->setText(QString::number(players) + QStringLiteral(" 玩家"));
    m_rooms->setText(QString::number(rooms) + QStringLiteral(" 房间"));
}

QString GameRoomsTitleBar::playerCountText() const { return m_players->text(); }

QString GameRoomsTitleBar::roomCountText() const { return m_rooms->text(); }

void GameRoomsTitleBar::setCountersVisible(bool visible) { m_counters->setVisible(visible); }

bool GameRoomsTitleBar::countersShown() const { return !m_counters->isHidden(); }

} // namespace kivo
