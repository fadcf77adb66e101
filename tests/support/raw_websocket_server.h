#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace kivo::test {

// A WebSocket server written by hand over TCP on 127.0.0.1, for tests that need the exact bytes:
// it keeps each raw handshake request, answers it as scripted, sends hand-made frames and decodes
// the client's frames (mask included). Qt's server reads and rewrites headers on its own.
class RawWebSocketServer : public QObject {
    Q_OBJECT
public:
    struct Frame {
        bool fin = false;
        int opcode = 0;
        bool masked = false;
        QByteArray maskKey;
        QByteArray payload; // unmasked
    };
    // The raw answer to a handshake request; an empty one sends nothing.
    using Responder = std::function<QByteArray(const QByteArray &request)>;

    explicit RawWebSocketServer(QObject *parent = nullptr);
    ~RawWebSocketServer() override;

    bool listen();
    QString wsUrl() const; // ws://127.0.0.1:port/ws

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // A correct "101 Switching Protocols" for `request`, echoing its subprotocol, plus `extraHeaders`
    // (each "Name: value").
    static QByteArray acceptingResponse(const QByteArray &request, const QList<QByteArray> &extraHeaders = {});
    // The Sec-WebSocket-Accept answer to the key of `request`, worked out here independently.
    static QByteArray acceptFor(const QByteArray &request);
    // The value of a request header exactly as sent (after ": "); null when absent.
    static QByteArray header(const QByteArray &request, const QByteArray &name);
    // One unmasked server frame.
    static QByteArray frame(int opcode, const QByteArray &payload, bool fin = true);

    // The raw handshake requests of every connection so far, up to their blank line.
    QList<QByteArray> requests() const { return m_requests; }
    // Bytes for the latest connection.
    void send(const QByteArray &bytes);
    // The client's frames on the latest connection since its handshake.
    QList<Frame> receivedFrames() const { return m_frames; }
    // Everything the latest connection sent, handshake included.
    QByteArray receivedBytes() const { return m_received; }
    bool isClientConnected() const;
    // Whether the latest connection's handshake has been answered.
    bool isHandshakeDone() const { return m_handshakeDone; }

private:
    void onReadyRead();
    void decodeFrames();

    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_socket;
    Responder m_responder;
    QList<QByteArray> m_requests;
    QByteArray m_received;
    qsizetype m_decoded = 0; // offset in m_received of the first undecoded frame byte
    bool m_handshakeDone = false;
    QList<Frame> m_frames;
};

} // namespace kivo::test
