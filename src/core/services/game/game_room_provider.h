#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace kivo {

// The app-wide state of whether the member is in a room, and which one; the play engine sets it.
class GameRoomProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool inRoom() const { return m_inRoom; }
    const std::optional<QString> &gameRoomId() const { return m_gameRoomId; }

    void setRoomState(const QString &roomId);
    void clearRoomState();

signals:
    void changed();

private:
    bool m_inRoom = false;
    std::optional<QString> m_gameRoomId;
};

} // namespace kivo
