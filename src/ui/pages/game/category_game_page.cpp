#include "pages/game/category_game_page.h"

#include "navigation/navigator.h"
#include "pages/game/game_grid.h"
#include "pages/game/game_navigation.h"
#include "pages/game/game_text.h"
#include "pages/game/widgets/loading/hot_games_skeleton.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "views/load_error_view.h"
#include "views/vertical_scroll_area.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

namespace {

// The empty and failed views stand 100 px clear of the heading and the page's end.
constexpr int kStateMargin = 100;

// A stack that takes the height of the page it shows, so a short state does not stretch the column.
class FittingStack : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    QSize sizeHint() const override {
        return currentWidget() ? currentWidget()->sizeHint() : QStackedWidget::sizeHint();
    }
    QSize minimumSizeHint() const override {
        return currentWidget() ? currentWidget()->minimumSizeHint() : QStackedWidget::minimumSizeHint();
    }
    bool hasHeightForWidth() const override { return currentWidget() && currentWidget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        return currentWidget() ? currentWidget()->heightForWidth(width) : -1;
    }
};

} // namespace

CategoryGamePage::CategoryGamePage(QString classId, QString className, std::optional<QString> search, GameClassApi api,
                                   Navigator &navigator, ImageLoader &images, QWidget *parent)
    : QWidget(parent), m_classId(std::move(classId)), m_className(std::move(className)), m_search(std::move(search)),
      m_api(std::move(api)), m_navigator(navigator), m_images(images) {
    setObjectName(QStringLiteral("CategoryGamePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = verticalScrollArea(this);
    outer->addWidget(scroll);
    auto *column = new QWidget(scroll);
    AppStyle::setSurface(column, AppStyle::Surface::transparent);
    AppStyle::setSurface(scroll->viewport(), AppStyle::Surface::transparent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);

    m_heading = new QLabel(m_className, column);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setObjectName(QStringLiteral("categoryHeading"));
    m_heading->setFont(game_text::font(24, true));
    layout->addWidget(m_heading);

    m_stack = new FittingStack(column);
    m_skeleton = new HotGamesSkeleton(m_stack);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { reload(); }, m_stack);
    m_error->setObjectName(QStringLiteral("categoryError"));
    m_error->layout()->setContentsMargins(0, kStateMargin, 0, kStateMargin);

    m_empty = new QWidget(m_stack);
    m_empty->setObjectName(QStringLiteral("categoryEmpty"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, kStateMargin, 0, kStateMargin);
    emptyColumn->setSpacing(16);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(
        IconFont::pixmap(QStringLiteral("search_off"), 48, ThemeHelper::secondaryTextColor(), devicePixelRatioF()));
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    m_emptyText = new QLabel(m_empty);
    m_emptyText->setObjectName(QStringLiteral("categoryEmptyText"));
    m_emptyText->setFont(game_text::font(16));
    AppStyle::setTextRole(m_emptyText, AppStyle::TextRole::secondary);
    emptyColumn->addWidget(m_emptyText, 0, Qt::AlignHCenter);

    // The grid lines up with the heading; its cards keep their own margin for the hover growth.
    m_grid = new GameGrid([this](const GameInfo &game) { goToRoomsPage(game.id, game.title); }, m_images, m_stack);
    for (QWidget *page : {m_skeleton, m_error, m_empty, static_cast<QWidget *>(m_grid)})
        m_stack->addWidget(page);
    layout->addWidget(m_stack);
    layout->addStretch(1);
    scroll->setWidget(column);
    reload();
}

QString CategoryGamePage::heading() const { return m_heading->text(); }

QString CategoryGamePage::emptyText() const { return m_emptyText->text(); }

void CategoryGamePage::setRoute(QString classId, QString className, std::optional<QString> search) {
    const bool changed = classId != m_classId || search != m_search;
    m_classId = std::move(classId);
    m_className = std::move(className);
    m_search = std::move(search);
    m_heading->setText(m_className);
    if (changed)
        reload();
}

void CategoryGamePage::reload() { m_tasks.start(loadGames()); }

void CategoryGamePage::setState(State state) {
    m_state = state;
    QWidget *page = m_skeleton;
    switch (state) {
    case State::loading:
        break;
    case State::failed:
        page = m_error;
        break;
    case State::empty:
        m_emptyText->setText(m_classId == kSearchId ? QStringLiteral("未找到相关游戏")
                                                    : QStringLiteral("该分类暂无游戏"));
        page = m_empty;
        break;
    case State::listing:
        page = m_grid;
        break;
    }
    m_stack->setCurrentWidget(page);
    m_stack->updateGeometry();
}

QCoro::Task<void> CategoryGamePage::loadGames() {
    // Only the reply to the latest class or search is shown: an older one never overwrites it.
    const quint64 ticket = m_generation.next();
    setState(State::loading);
    const bool searching = m_classId == kSearchId && m_search.has_value();
    try {
        auto request = searching ? m_api.searchGameList({}, *m_search) : m_api.searchGameList(m_classId, {});
        QList<HotGame> games = co_await m_tasks.guard(std::move(request));
        if (!m_generation.isCurrent(ticket))
            co_return;
        m_games = std::move(games);
        QList<GameInfo> cards;
        for (const HotGame &game : std::as_const(m_games))
            cards.append(game.toGameInfo());
        m_grid->setGames(cards);
        setState(m_games.isEmpty() ? State::empty : State::listing);
    } catch (const std::exception &) {
        if (!m_generation.isCurrent(ticket))
            co_return;
        setState(State::failed);
    }
}

void CategoryGamePage::goToRoomsPage(const QString &id, const QString &title) {
    game_navigation::goToRooms(m_navigator, id, title, m_classId, m_className);
}

} // namespace kivo
