#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// One frame of the app-wide WebSocket.
struct WebSocketMessage {
    QString type;     // "" when the frame has none
    QJsonObject body; // {} when the frame has none or a null one

    // Throws JsonError when "type" is present but not text or "body" is present but not an object.
    static WebSocketMessage fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // For debugging only.
    QString toString() const;
};

} // namespace kivo
