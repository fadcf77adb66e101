#pragma once

#include "models/game/game_info.h"
#include "utils/keyed_rows.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace kivo {

class GameCard;
class ImageLoader;

// The grid of game cards. It does not scroll: it takes the height of its rows inside a scrolling page.
// A new list keeps the cards of games still listed and only adds and removes the others.
class GameGrid : public QWidget {
    Q_OBJECT
public:
    GameGrid(std::function<void(const GameInfo &)> onTap, ImageLoader &images, QWidget *parent = nullptr);

    void setGames(const QList<GameInfo> &games);
    // The cards in the order shown.
    QList<GameCard *> cards() const { return m_rows.rows(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    std::function<void(const GameInfo &)> m_onTap;
    ImageLoader &m_images;
    KeyedRows<GameCard *> m_rows;
};

} // namespace kivo
