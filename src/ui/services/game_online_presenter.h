#pragma once

#include <QObject>
#include <QString>

namespace kivo {

class GameOnlineScreen;
class GameOnlineService;

// What the member sees when the play engine announces a change of room: the notice on the engine's
// screen and the page the router shows next.
class GameOnlinePresenter : public QObject {
    Q_OBJECT
public:
    GameOnlinePresenter(GameOnlineService &engine, GameOnlineScreen &screen, QObject *parent = nullptr);

private:
    void showRoom(const QString &gameRoomId);
    void showKickedOut(const QString &gameId, const QString &gameTitle);
    void showDissolved();
    void showNewOwner();

    GameOnlineScreen &m_screen;
};

} // namespace kivo
