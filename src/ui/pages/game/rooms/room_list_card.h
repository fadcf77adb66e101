#pragma once

#include "models/game/game_room.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

class AppButton;
class ImageLoader;
class RoomCardTitle;
class RoomStatusMark;
class UserAvatar;

// A room's card in a game's room grid: the owner's picture, the title, the lock, the players, whether the
// room takes members, and the join button.
class RoomListCard : public QWidget {
public:
    RoomListCard(const GameRoom &room, ImageLoader &images, std::function<void(GameRoom)> onJoin, QWidget *parent);

    void setRoom(const GameRoom &room);
    void setJoining(bool joining);
    AppButton *joinButton() const { return m_join; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();
    void applyJoining();

    GameRoom m_room;
    std::function<void(GameRoom)> m_onJoin;
    UserAvatar *m_avatar = nullptr;
    RoomCardTitle *m_title = nullptr;
    QLabel *m_lock = nullptr;
    QLabel *m_players = nullptr;
    QLabel *m_people = nullptr;
    RoomStatusMark *m_status = nullptr;
    AppButton *m_join = nullptr;
    bool m_joining = false;
};

} // namespace kivo
