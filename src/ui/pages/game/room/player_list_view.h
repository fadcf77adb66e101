#pragma once

#include "models/game/game_room_user.h"
#include "pages/game/room/player_parts.h"
#include "utils/keyed_rows.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace kivo {

// The room's members as table rows under a header, ended by the invitation row.
class PlayerListView : public QWidget {
    Q_OBJECT
public:
    class Row;

    explicit PlayerListView(PlayerViewContext context, QWidget *parent = nullptr);

    static constexpr int kAvatarColumn = 40;
    static constexpr int kLatencyColumn = 80;
    static constexpr int kActionsColumn = 80;
    static constexpr QPoint kLatencyPopupOffset{300, 15};

    // Rows stay by user id; only joined or left members make or lose a row.
    void setUsers(const QList<GameRoomUser> &users);
    void refresh();

    // The member rows in display order, then the invitation row.
    QList<QWidget *> items() const;
    const PlayerParts *partsOf(const QString &userId) const;
    QWidget *inviteItem() const { return m_invite; }

private:
    PlayerViewContext m_context;
    QList<GameRoomUser> m_users;
    KeyedRows<Row *> m_rows;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_invite = nullptr;
};

} // namespace kivo
