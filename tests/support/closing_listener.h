#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace kivo::test {

// A loopback listener that closes every connection as soon as it is accepted, so a client fails before any
// handshake. Unlike a port that was bound and let go, nothing else can take its place while it lives.
class ClosingListener : public QTcpServer {
public:
    explicit ClosingListener(QObject *parent = nullptr) : QTcpServer(parent) {
        QObject::connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->close();
                socket->deleteLater();
            }
        });
    }

    // Listens on 127.0.0.1 at a free port.
    bool listen() { return QTcpServer::listen(QHostAddress::LocalHost, 0); }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(serverPort()); }
};

} // namespace kivo::test
