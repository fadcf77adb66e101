#include "pages/game/rooms/game_rooms_body.h"

#include "pages/game/game_text.h"
#include "pages/game/rooms/room_list_grid.h"
#include "pages/game/widgets/loading/game_rooms_skeleton.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "views/busy_spinner.h"
#include "views/load_error_view.h"
#include "views/vertical_scroll_area.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

GameRoomsBody::GameRoomsBody(std::function<void()> onRetry, QWidget *parent) : QStackedWidget(parent) {
    m_skeleton = new GameRoomsSkeleton(this);
    auto *error = new LoadErrorView(QStringLiteral("加载失败"), std::move(onRetry), this);
    error->setObjectName(QStringLiteral("roomsError"));
    error->showErrorIcon();
    m_error = error;
    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("roomsEmpty"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    auto *emptyIcon = new QLabel(m_empty);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto *emptyText = new QLabel(QStringLiteral("暂无房间"), m_empty);
    emptyText->setFont(game_text::font(16));
    emptyColumn->addWidget(emptyText, 0, Qt::AlignHCenter);
    auto *emptyHint = new QLabel(QStringLiteral("点击下方\"创建房间\"按钮创建一个新房间"), m_empty);
    emptyHint->setFont(game_text::font(13));
    AppStyle::setTextRole(emptyHint, AppStyle::TextRole::secondary);
    emptyColumn->addWidget(emptyHint, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);

    m_scroll = verticalScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("roomsScroll"));
    AppStyle::setSurface(m_scroll->viewport(), AppStyle::Surface::transparent);
    auto *column = new QWidget(m_scroll);
    AppStyle::setSurface(column, AppStyle::Surface::transparent);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_grid = new RoomListGrid(column);
    columnLayout->addWidget(m_grid);
    m_moreSpinner = new BusySpinner(24, 2.5, std::nullopt, column);
    m_moreSpinner->setObjectName(QStringLiteral("roomsMoreSpinner"));
    // Its place stays while hidden, so the end of the list does not move when a page arrives or fails.
    QSizePolicy keep = m_moreSpinner->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_moreSpinner->setSizePolicy(keep);
    m_moreSpinner->hide();
    columnLayout->addWidget(m_moreSpinner, 0, Qt::AlignHCenter);
    columnLayout->addStretch(1);
    m_scroll->setWidget(column);
    for (QWidget *page : {m_skeleton, m_error, m_empty, static_cast<QWidget *>(m_scroll)})
        addWidget(page);

    // Drawn in a theme colour: drawn again when the theme changes.
    auto applyTheme = [this, emptyIcon] {
        emptyIcon->setPixmap(IconFont::pixmap(QStringLiteral("meeting_room"), 48, ThemeHelper::secondaryTextColor(),
                                              devicePixelRatioF()));
    };
    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, applyTheme);
}

void GameRoomsBody::showView(GameRoomsState::View view) {
    QWidget *page = m_skeleton;
    switch (view) {
    case GameRoomsState::View::loading:
        break;
    case GameRoomsState::View::failed:
        page = m_error;
        break;
    case GameRoomsState::View::empty:
        page = m_empty;
        break;
    case GameRoomsState::View::listing:
        page = m_scroll;
        break;
    }
    setCurrentWidget(page);
}

void GameRoomsBody::setMoreSpinnerVisible(bool visible) { m_moreSpinner->setVisible(visible); }

} // namespace kivo
