#pragma once

#include "models/game/game_room_user.h"
#include "pages/game/room/player_parts.h"
#include "utils/keyed_rows.h"

#include <QList>
#include <QScrollArea>

namespace kivo {

// The room's members as a grid of cards, ended by the invitation card.
class PlayerCardView : public QScrollArea {
    Q_OBJECT
public:
    class Card;

    explicit PlayerCardView(PlayerViewContext context, QWidget *parent = nullptr);

    static constexpr int kCardWidth = 260;
    static constexpr qreal kCardHeight = 260 / 3.5;
    static constexpr int kGap = 16;
    static constexpr QPoint kLatencyPopupOffset{310, 15};

    static int columnsFor(int width);

    // Cards stay by user id; only joined or left members make or lose a card.
    void setUsers(const QList<GameRoomUser> &users);
    // The viewer's rights changed: shows or hides the owner actions.
    void refresh();

    // The member cards in display order, then the invitation card.
    QList<QWidget *> items() const;
    const PlayerParts *partsOf(const QString &userId) const;
    QWidget *inviteItem() const { return m_invite; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    PlayerViewContext m_context;
    QList<GameRoomUser> m_users;
    KeyedRows<Card *> m_cards;
    QWidget *m_grid = nullptr;
    QWidget *m_invite = nullptr;
};

} // namespace kivo
