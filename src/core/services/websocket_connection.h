#pragma once

#include "services/websocket_frame_reader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <optional>

class QTcpSocket;

namespace kivo {

// The client end of one WebSocket (RFC 6455) over TCP, or TLS for wss:// with the system's
// certificate checks. Unlike QWebSocket it sends the offered subprotocol exactly as given, so a
// session token of any visible ASCII characters reaches the server unchanged. One object serves
// one connection; failures arrive as errorOccurred, never as exceptions, and never hold the
// subprotocol or any header the server sent.
class WebSocketConnection : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Connecting, Open, Closing };

    static constexpr quint16 kNormalClosure = 1000;
    static constexpr int kDefaultHandshakeTimeoutMs = 10000;
    // How long a closing handshake may take before the connection is cut.
    static constexpr int kCloseTimeoutMs = 5000;
    static constexpr quint64 kDefaultMaxIncomingBytes = 16 * 1024 * 1024;
    // Keep-alive intervals without a whole frame from the peer after which an open connection counts as dead.
    static constexpr int kQuietIntervals = 3;

    explicit WebSocketConnection(QObject *parent = nullptr);
    ~WebSocketConnection() override;

    // Visible ASCII only: anything else could change the request's headers.
    static bool isSendableProtocol(const QByteArray &protocol);
    // The Sec-WebSocket-Accept value a server must answer `key` with.
    static QByteArray acceptKey(const QByteArray &key);

    void setMaxIncomingBytes(quint64 bytes) { m_maxIncomingBytes = bytes; }
    void setHandshakeTimeoutMs(int ms) { m_handshakeTimeoutMs = ms; }
    // How much is taken from the network in one turn of the event loop; the rest waits there (0: no bound).
    // Set before open().
    void setReadChunkBytes(qint64 bytes) { m_readChunkBytes = bytes; }
    // Once open, a connection that has heard no whole frame (any kind, pings and pongs too) for `intervalMs` sends a
    // ping, which every peer must answer; one that has heard none for kQuietIntervals of them fails and ends: a peer
    // that went silent, or trickles bytes that never make a frame, is noticed. 0 (the default): never.
    void setKeepAliveMs(int intervalMs);

    // Starts the connection to a ws:// or wss:// URL, offering `protocol` (may be empty) as the only
    // subprotocol. An unusable URL or protocol fails through errorOccurred after this returns.
    void open(const QUrl &url, const QByteArray &protocol);
    // One text message; false while the connection is not open.
    bool sendText(const QString &text);
    // The closing handshake; ends the connection when the server answers or after kCloseTimeoutMs.
    // An attempt still in its handshake is cut at once.
    void close(quint16 code = kNormalClosure);
    // Ends at once, without a closing handshake.
    void abort();

    State state() const { return m_state; }
    // The code of the server's close frame; nothing before one arrived.
    std::optional<quint16> closeCode() const { return m_closeCode; }
    // The reason text of the server's close frame; empty when it gave none.
    QString closeReason() const { return m_closeReason; }
    // The HTTP status with which the server refused the handshake; 0 when it did not answer one.
    int refusedStatus() const { return m_refusedStatus; }

signals:
    void connected();
    void textMessageReceived(const QString &text);
    void binaryMessageReceived(const QByteArray &data);
    void errorOccurred(const QString &text);
    // Once, when the connection has ended for any reason (after errorOccurred, if any).
    void disconnected();

private:
    void sendHandshake();
    void onReadyRead();
    void onSocketError();
    void onSocketDisconnected();
    void onTimeout();
    void onKeepAliveTick();
    // Checks the server's answer to the handshake; the reason it is refused, empty when accepted.
    QString checkResponse(const QByteArray &head, int *refusedStatus) const;
    void process(const QByteArray &bytes);
    void onCloseFrame(const QByteArray &payload);
    bool writeFrame(int opcode, const QByteArray &payload);
    void fail(const QString &text);
    void failWithClose(quint16 code, const QString &text);
    void finish();

    State m_state = State::Closed;
    QPointer<QTcpSocket> m_socket;
    QTimer m_timer;
    std::optional<WebSocketFrameReader> m_reader;
    QUrl m_url;
    QByteArray m_protocol;
    QByteArray m_key;
    QByteArray m_response;
    std::optional<quint16> m_closeCode;
    QString m_closeReason;
    int m_refusedStatus = 0;
    quint64 m_maxIncomingBytes = kDefaultMaxIncomingBytes;
    int m_handshakeTimeoutMs = kDefaultHandshakeTimeoutMs;
    qint64 m_readChunkBytes = 0;
    QTimer m_keepAlive;
    // Since the last whole frame from the peer (or the opening).
    QElapsedTimer m_lastHeard;
};

} // namespace kivo
