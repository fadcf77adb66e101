#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

// One answer of the node's local API.
struct NodeReply {
    int status = 0;
    QByteArray body;
};

// The node program's local HTTP API on 127.0.0.1 at its configured port. Every request carries
// "X-ZT1-Auth" with the token (empty when none is known); transport failures are raised.
class NodeLocalApi {
public:
    NodeLocalApi() = default;

    QCoro::Task<NodeReply> getStatus(int port, QString token);
    QCoro::Task<NodeReply> getNetworks(int port, QString token);
    QCoro::Task<NodeReply> joinNetwork(int port, QString token, QString nwid);
    QCoro::Task<NodeReply> leaveNetwork(int port, QString token, QString nwid);
    QCoro::Task<NodeReply> getPeers(int port, QString token);

    // "/network/" and the id as one percent-encoded path segment.
    static QString networkPath(const QString &nwid);

    static constexpr int kTransferTimeoutMs = 30000;

private:
    QCoro::Task<NodeReply> send(QByteArray verb, int port, QString token, QString path);

    QNetworkAccessManager m_network;
};

} // namespace kivo
