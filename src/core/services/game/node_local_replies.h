#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace kivo {

// Readers of what the node program and the server say about the node; the driver's steps act on what they give.
// Each failure throws GameOnlineError with the step's text, except where said.

// What the node's data folder receives from the server's node record: the planet's bytes, and "local.conf" with
// the port it names.
struct NodeConfiguration {
    QByteArray planet;
    std::optional<QJsonObject> localConf;
    std::optional<int> primaryPort;
};
NodeConfiguration readNodeConfiguration(const QJsonValue &node);

// The joined networks of a GET /network reply.
QJsonArray readNodeNetworks(const QByteArray &body);
// The node's address of a GET /status reply.
QString readNodeAddress(const QByteArray &body);
// The room network's virtual address once the first joined network is ready; nothing while it is not yet.
std::optional<QString> readVirtualIp(const QJsonArray &joined);
// Whether a GET /peer reply shows the owner's node reached on a preferred path without a relay; a reply that is
// not a peer list throws std::runtime_error.
bool readDirectPath(const QByteArray &body, const QString &ownerNodeAddress);

} // namespace kivo
