#pragma once

#include "models/game/game_room_info.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace kivo {

class CustomTooltip;
class HoverButton;

// The room page's top bar: home, the room's name and head count, and the view, door, share and exit buttons.
class RoomHeader : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> home;
        std::function<void()> toggleView;
        std::function<void()> toggleDoor;
        std::function<void()> share; // none: no share button
        std::function<void()> exit;
    };

    explicit RoomHeader(Callbacks callbacks, QWidget *parent = nullptr);

    static constexpr int kHeight = 50;

    void setRoom(const std::optional<GameRoomInfo> &room);
    // The members listed now; the count follows them rather than the room record's total.
    void setMemberCount(qsizetype members);
    void setCardView(bool cardView);
    void setOwner(bool owner);

    QLabel *nameLabel() const { return m_name; }
    QLabel *countLabel() const { return m_count; }
    HoverButton *homeButton() const { return m_home; }
    HoverButton *viewButton() const { return m_view; }
    QLabel *viewLabel() const { return m_viewLabel; }
    HoverButton *doorButton() const { return m_door; }
    QLabel *doorLabel() const { return m_doorLabel; }
    HoverButton *shareButton() const { return m_share; }
    HoverButton *exitButton() const { return m_exit; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyDoor();
    void showCount();

    std::optional<GameRoomInfo> m_room;
    std::optional<qsizetype> m_members;
    bool m_cardView = true;
    QLabel *m_name = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_countIcon = nullptr;
    HoverButton *m_home = nullptr;
    HoverButton *m_view = nullptr;
    QLabel *m_viewIcon = nullptr;
    QLabel *m_viewLabel = nullptr;
    CustomTooltip *m_viewTip = nullptr;
    HoverButton *m_door = nullptr;
    QLabel *m_doorIcon = nullptr;
    QLabel *m_doorLabel = nullptr;
    CustomTooltip *m_doorTip = nullptr;
    HoverButton *m_share = nullptr;
    HoverButton *m_exit = nullptr;
};

} // namespace kivo
