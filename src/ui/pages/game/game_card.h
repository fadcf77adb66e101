#pragma once

#include "images/game_picture.h"
#include "models/game/game_info.h"
#include "pages/game/growing_card.h"

#include <functional>

namespace kivo {

class ImageLoader;

// A game in the games grid: picture, title, description, players online and heat. Grows by 3 % on hover;
// a tap hands the card's game to `onTap`.
class GameCard : public GrowingCard {
    Q_OBJECT
public:
    static constexpr int kMargin = 8;

    GameCard(GameInfo game, std::function<void(const GameInfo &)> onTap, ImageLoader &images,
             QWidget *parent = nullptr);

    const GameInfo &game() const { return m_game; }
    // Shows another record of the same game; repaints only when something changed.
    void setGame(const GameInfo &game);
    // The line under the description: "<count>人在线".
    QString onlineText() const;
    GamePicture::State pictureState() const { return m_picture.state(); }

protected:
    void paintCard(QPainter &painter, const QRectF &box) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QRectF pictureBox(const QRectF &card);
    QSize pictureSize() const;

    GameInfo m_game;
    ImageLoader &m_images;
    GamePicture m_picture;
};

} // namespace kivo
