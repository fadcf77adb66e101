#include "pages/game/game_grid.h"

#include "controls/key_press.h"
#include "controls/tab_order.h"
#include "pages/game/game_card.h"
#include "pages/game/widgets/loading/game_grid_metrics.h"

#include <QResizeEvent>

namespace kivo {

GameGrid::GameGrid(std::function<void(const GameInfo &)> onTap, ImageLoader &images, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_images(images) {
    setObjectName(QStringLiteral("gameGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The arrows move between the cards as they are laid out; Enter opens the card's game.
    ArrowKeyGroup::grid(this, [this] { return QList<QWidget *>(m_rows.rows().cbegin(), m_rows.rows().cend()); });
}

void GameGrid::setGames(const QList<GameInfo> &games) {
    auto keyOf = [](const GameInfo &game) { return game.id; };
    auto make = [this](const GameInfo &game) {
        auto *card = new GameCard(game, m_onTap, m_images, this);
        card->show();
        return card;
    };
    auto update = [](GameCard *card, const GameInfo &game) { card->setGame(game); };
    const auto changes = m_rows.sync(games, keyOf, make, update);
    for (GameCard *card : changes.removed)
        delete card;
    // Cards made after the page keep the grid's place in the tab chain, in the order shown.
    followInTabOrder(this, QList<QWidget *>(m_rows.rows().cbegin(), m_rows.rows().cend()));
    arrange();
    updateGeometry();
}

int GameGrid::heightForWidth(int width) const {
    // The tiles keep the cards' margin free on every side, so a grown edge card and its shadow show whole.
    const int rows = GameGridMetrics::heightFor(width - 2 * GameCard::kMargin, int(m_rows.size()));
    return rows > 0 ? rows + 2 * GameCard::kMargin : 0;
}

QSize GameGrid::sizeHint() const { return {840, heightForWidth(840)}; }

void GameGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != width()) {
        setMinimumHeight(heightForWidth(width()));
        arrange();
    }
}

void GameGrid::arrange() {
    const int margin = GameCard::kMargin;
    const QList<QRectF> tiles = GameGridMetrics::tiles(width() - 2 * margin, int(m_rows.size()));
    const QList<GameCard *> &cards = m_rows.rows();
    for (int i = 0; i < cards.size(); ++i)
        cards[i]->setCardGeometry(tiles[i].translated(margin, margin).toRect());
    setMinimumHeight(heightForWidth(width()));
}

} // namespace kivo
