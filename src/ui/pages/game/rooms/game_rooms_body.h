#pragma once

#include "pages/game/rooms/game_rooms_state.h"

#include <QStackedWidget>
#include <functional>

class QScrollArea;

namespace kivo {

class RoomListGrid;

// The room list's body, one view at a time: placeholder cards while loading, the failure with its retry,
// "暂无房间", or the scrolled grid of rooms with the spinner of the next page under it.
class GameRoomsBody : public QStackedWidget {
public:
    GameRoomsBody(std::function<void()> onRetry, QWidget *parent);

    void showView(GameRoomsState::View view);
    void setMoreSpinnerVisible(bool visible);
    QScrollArea *scrollArea() const { return m_scroll; }
    RoomListGrid *grid() const { return m_grid; }

private:
    QWidget *m_skeleton = nullptr;
    QWidget *m_error = nullptr;
    QWidget *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    RoomListGrid *m_grid = nullptr;
    QWidget *m_moreSpinner = nullptr;
};

} // namespace kivo
