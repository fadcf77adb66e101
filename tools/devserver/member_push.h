#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

class QWebSocket;

namespace kivo::dev {

struct DevContext;

// The user a client's WebSocket belongs to: the token it offered as its subprotocol.
std::optional<QString> userIdOfSocket(const DevContext &context, QWebSocket *socket);

// Sends a push only to the sockets of these users, as the platform's server addresses a room's members.
void pushToUsers(const DevContext &context, const QStringList &userIds, const QString &type, const QJsonObject &body);

} // namespace kivo::dev
