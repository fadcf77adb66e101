#include "pages/game/hot_game_page.h"

#include "controls/tab_order.h"
#include "navigation/navigator.h"
#include "pages/game/carousel_announcement_section.h"
#include "pages/game/game_carousel.h"
#include "pages/game/game_grid.h"
#include "pages/game/game_navigation.h"
#include "pages/game/game_text.h"
#include "pages/game/recent_games_section.h"
#include "pages/game/stack_focus.h"
#include "pages/game/widgets/loading/hot_game_page_skeleton.h"
#include "pages/game/widgets/loading/recent_games_skeleton.h"
#include "style/app_style.h"
#include "views/load_error_line.h"
#include "views/load_error_view.h"
#include "views/vertical_scroll_area.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

HotGamePage::HotGamePage(QString className, GameClassApi api, Navigator &navigator, Toaster &toasts,
                         ImageLoader &images, QWidget *parent)
    : QWidget(parent), m_className(std::move(className)), m_api(std::move(api)), m_navigator(navigator),
      m_toasts(toasts), m_images(images) {
    setObjectName(QStringLiteral("HotGamePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_skeleton = new HotGamePageSkeleton(m_stack);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { retry(); }, m_stack);
    m_error->setObjectName(QStringLiteral("hotGamesError"));
    m_stack->addWidget(m_skeleton);
    m_stack->addWidget(m_error);
    // Both requests run at once.
    m_tasks.start(loadHotGames());
    m_tasks.start(loadRecentGames());
}

void HotGamePage::retry() { m_tasks.start(loadHotGames()); }

void HotGamePage::setState(State state) {
    m_state = state;
    switch (state) {
    case State::loading:
        showKeepingFocus(m_stack, m_skeleton);
        break;
    case State::failed:
        showKeepingFocus(m_stack, m_error);
        break;
    case State::shown:
        buildContent();
        showKeepingFocus(m_stack, m_content);
        break;
    }
}

QCoro::Task<void> HotGamePage::loadHotGames() {
    const quint64 ticket = m_hotGeneration.next();
    setState(State::loading);
    try {
        auto request = m_api.getHotGames();
        QList<HotGame> games = co_await m_tasks.guard(std::move(request));
        if (!m_hotGeneration.isCurrent(ticket))
            co_return;
        m_hotGames = std::move(games);
        setState(State::shown);
    } catch (const std::exception &) {
        if (!m_hotGeneration.isCurrent(ticket))
            co_return;
        setState(State::failed);
    }
}

QCoro::Task<void> HotGamePage::loadRecentGames() {
    const quint64 ticket = m_recentGeneration.next();
    m_recentLoading = true;
    m_recentFailed = false;
    showRecent();
    try {
        auto request = m_api.getRecentlyPlayedGames();
        QList<RecentGame> games = co_await m_tasks.guard(std::move(request));
        if (!m_recentGeneration.isCurrent(ticket))
            co_return;
        m_recentGames = std::move(games);
    } catch (const std::exception &) {
        if (!m_recentGeneration.isCurrent(ticket))
            co_return;
        m_recentFailed = true;
    }
    m_recentLoading = false;
    showRecent();
}

void HotGamePage::buildContent() {
    if (m_content) {
        // A retry after a failure: the rows below the carousel are brought up to date in place.
        QList<CarouselGameItem> slides;
        for (const HotGame &game : std::as_const(m_hotGames))
            slides.append(game.toCarouselItem());
        m_section->carousel()->setItems(slides);
    } else {
        auto *scroll = verticalScrollArea(m_stack);
        scroll->setObjectName(QStringLiteral("hotGamesScroll"));
        auto *column = new QWidget(scroll);
        AppStyle::setSurface(column, AppStyle::Surface::transparent);
        AppStyle::setSurface(scroll->viewport(), AppStyle::Surface::transparent);
        m_column = new QVBoxLayout(column);
        m_column->setContentsMargins(16, 16, 16, 16);
        m_column->setSpacing(16);

        QList<CarouselGameItem> slides;
        for (const HotGame &game : std::as_const(m_hotGames))
            slides.append(game.toCarouselItem());
        // The carousel passes its game's class, but a game opened here belongs to the hot page.
        auto onSlide = [this](const QString &id, const QString &title, const QString &) { goToRoomsPage(id, title); };
        m_section = new CarouselAnnouncementSection(slides, onSlide, m_api, m_toasts, m_images, column);
        m_section->carousel()->setRouteIsCurrent([this] { return m_navigator.currentPath() == kPath; });
        m_column->addWidget(m_section);

        m_recentSlot = new QWidget(column);
        auto *slot = new QVBoxLayout(m_recentSlot);
        slot->setContentsMargins(0, 0, 0, 0);
        m_column->addWidget(m_recentSlot);

        auto *heading = new QLabel(QStringLiteral("热门游戏"), column);
        heading->setObjectName(QStringLiteral("hotGamesHeading"));
        heading->setFont(game_text::font(18, true));
        m_column->addWidget(heading);

        m_grid = new GameGrid([this](const GameInfo &game) { goToRoomsPage(game.id, game.title); }, m_images, column);
        m_column->addWidget(m_grid);
        m_column->addStretch(1);
        scroll->setWidget(column);
        m_content = scroll;
        m_stack->addWidget(m_content);
    }
    QList<GameInfo> cards;
    for (const HotGame &game : std::as_const(m_hotGames))
        cards.append(game.toGameInfo());
    m_grid->setGames(cards);
    showRecent();
}

void HotGamePage::showRecent() {
    if (!m_recentSlot)
        return; // shown once the hot games are there
    delete m_recent;
    m_recent = nullptr;
    if (m_recentLoading) {
        m_recent = new RecentGamesSkeleton(m_recentSlot);
    } else if (!m_recentFailed && !m_recentGames.isEmpty()) {
        QList<GameInfo> games;
        for (const RecentGame &game : std::as_const(m_recentGames))
            games.append(game.toGameInfo());
        m_recent = new RecentGamesSection(
            games, [this](const GameInfo &game) { goToRoomsPage(game.id, game.title); }, QStringLiteral("近期游玩"),
            m_images, m_recentSlot);
    } else if (m_recentFailed) {
        // Only the recent games are asked again; the rest of the page stays.
        m_recent = new LoadErrorLine(
            QStringLiteral("近期游玩加载失败"), [this] { m_tasks.start(loadRecentGames()); }, m_recentSlot);
        m_recent->setObjectName(QStringLiteral("recentGamesError"));
    }
    m_recentSlot->setVisible(m_recent != nullptr);
    if (m_recent) {
        m_recentSlot->layout()->addWidget(m_recent);
        m_recent->show();
        // Between the notices and the grid in the tab chain too, not after the grid's cards.
        followInTabOrder(m_recentSlot, {m_recent});
    }
}

void HotGamePage::goToRoomsPage(const QString &id, const QString &title) {
    game_navigation::goToRooms(m_navigator, id, title, QStringLiteral("hot-game"), m_className);
}

} // namespace kivo
