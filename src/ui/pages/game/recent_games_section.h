#pragma once

#include "models/game/game_info.h"

#include <QList>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace kivo {

class ImageLoader;

// The member's recently played games: a title over a horizontally scrolling strip of small cards.
// An empty list shows nothing.
class RecentGamesSection : public QWidget {
    Q_OBJECT
public:
    RecentGamesSection(QList<GameInfo> games, std::function<void(const GameInfo &)> onGameTap, QString title,
                       ImageLoader &images, QWidget *parent = nullptr);

    // The cards in the order shown.
    QList<QWidget *> cards() const { return m_cards; }
    // True while a card's picture is still on its way.
    bool picturesPending() const;

private:
    QList<QWidget *> m_cards;
};

} // namespace kivo
