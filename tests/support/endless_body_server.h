#pragma once

#include <QAtomicInteger>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kivo::test {

// A loopback HTTP server whose every answer is a body that never ends, written only as fast as the client
// reads it (so what it sent is what the client took in, give or take the sockets' buffers).
class EndlessBodyServer : public QTcpServer {
public:
    enum class Body {
        Chunked,     // chunked transfer encoding, never the last chunk
        UntilClose,  // no length at all: the body runs until the connection closes
        LyingLength, // a Content-Length of `declaredLength`, whatever it says, and a body that never ends
        Trickle,     // a few bytes per tick of `trickleIntervalMs`, forever
    };

    explicit EndlessBodyServer(Body body, QObject *parent = nullptr) : QTcpServer(parent), m_body(body) {
        QObject::connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }

    bool listen() { return QTcpServer::listen(QHostAddress::LocalHost, 0); }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    // The length a lying answer declares: any text the client should not believe.
    QByteArray declaredLength = "1000";
    int trickleIntervalMs = 5;

    int requests() const { return m_requests.loadRelaxed(); }
    qint64 bytesSent() const { return m_sent.loadRelaxed(); }
    // Connections still open (a client that gave up has closed its end).
    int openConnections() const {
        int open = 0;
        for (const auto &socket : m_sockets)
            open += socket && socket->state() == QAbstractSocket::ConnectedState;
        return open;
    }

private:
    static constexpr qint64 kChunk = 64 * 1024;
    static constexpr qint64 kQueued = 256 * 1024;

    void serve(QTcpSocket *socket) {
        m_sockets.append(socket);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto *started = new bool(false);
        QObject::connect(socket, &QObject::destroyed, [started] { delete started; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, started] {
            socket->readAll();
            if (*started)
                return;
            *started = true;
            m_requests.fetchAndAddRelaxed(1);
            socket->write(head());
            if (m_body == Body::Trickle) {
                auto *tick = new QTimer(socket);
                QObject::connect(tick, &QTimer::timeout, socket, [this, socket] { send(socket, 16); });
                tick->start(trickleIntervalMs);
                return;
            }
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { fill(socket); });
            fill(socket);
        });
    }

    QByteArray head() const {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
        switch (m_body) {
        case Body::Chunked:
        case Body::Trickle:
            head += "Transfer-Encoding: chunked\r\n";
            break;
        case Body::UntilClose:
            head += "Connection: close\r\n";
            break;
        case Body::LyingLength:
            head += "Content-Length: " + declaredLength + "\r\n";
            break;
        }
        return head + "\r\n";
    }

    void fill(QTcpSocket *socket) {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kQueued)
            send(socket, kChunk);
    }

    void send(QTcpSocket *socket, qint64 size) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray payload(size, '\x89');
        const bool chunked = m_body == Body::Chunked || m_body == Body::Trickle;
        if (chunked)
            socket->write(QByteArray::number(size, 16) + "\r\n" + payload + "\r\n");
        else
            socket->write(payload);
        m_sent.fetchAndAddRelaxed(size);
    }

    Body m_body;
    QList<QPointer<QTcpSocket>> m_sockets;
    QAtomicInteger<int> m_requests = 0;
    QAtomicInteger<qint64> m_sent = 0;
};

} // namespace kivo::test
