#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

// The room list's title bar: back, the game's title and the player and room counters.
class GameRoomsTitleBar : public QWidget {
public:
    GameRoomsTitleBar(const QString &gameTitle, std::function<void()> onBack, QWidget *parent);

    void setCounts(qint64 players, qint64 rooms);
    QString playerCountText() const;
    QString roomCountText() const;
    void setCountersVisible(bool visible);
    bool countersShown() const;

private:
    QWidget *m_counters = nullptr;
    QLabel *m_players = nullptr;
    QLabel *m_rooms = nullptr;
};

} // namespace kivo
