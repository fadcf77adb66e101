#pragma once

#include "services/websocket_connection.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class SessionAccess;

// The one app-wide WebSocket: offers the session token as its only subprotocol, answers the
// server's keep-alive, hands each message body to the handlers of its type and reconnects after
// every loss until the client disconnects. A connection that hears nothing for three of the server's
// ping intervals (a ping of its own goes out after one) counts as lost.
class WebSocketService : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonObject &body)>;
    // Identifies one registration; the same handler added twice has two handles.
    using ListenerHandle = quint64;

    explicit WebSocketService(QString url, SessionAccess &session, QObject *parent = nullptr);
    ~WebSocketService() override;

    // Connects when a user is signed in; called once at start-up.
    QCoro::Task<void> init();
    QCoro::Task<void> connect();
    // Closes for good until the next connect.
    void disconnect();

    ListenerHandle addListener(const QString &type, Handler handler);
    // Removes that one registration; unknown types or handles change nothing.
    void removeListener(const QString &type, ListenerHandle handle);
    // Sends {"type": "upload_latency", "body": body}; nothing while no channel is open.
    void sendMessage(const QJsonObject &body);

    void setUrl(const QString &url) { m_url = url; }
    void setReconnectIntervalMs(int ms) { m_reconnectTimer.setInterval(ms); }
    void setHandshakeTimeoutMs(int ms) { m_handshakeTimeoutMs = ms; }
    // The server's ping interval, which the keep-alive follows; for a channel opened after the call.
    void setServerPingIntervalMs(int ms) { m_pingIntervalMs = ms; }
    bool hasChannel() const { return m_socket != nullptr; }
    // The handshake has completed; the channel counts as open before that.
    bool isConnected() const { return m_socket && m_socket->state() == WebSocketConnection::State::Open; }
    bool isReconnectPending() const { return m_reconnectTimer.isActive(); }
    int listenerCount(const QString &type) const { return int(m_handlers.value(type).size()); }

    static constexpr int kReconnectIntervalMs = 5000;
    // How often the server sends its "ping".
    static constexpr int kServerPingIntervalMs = 20000;
    // Frames and messages above this are refused; the largest push is far smaller.
    static constexpr quint64 kMaxIncomingBytes = WebSocketConnection::kDefaultMaxIncomingBytes;

signals:
    // A channel has opened (the first or after a loss): pushes sent while there was none are lost.
    void connected();
    // The server refused the handshake with 401: the session offered with `token` is over. No new
    // attempt follows; ending the session is the REST client's part.
    void sessionRefused(const QString &token);

private:
    struct Registration {
        ListenerHandle handle;
        Handler handler;
    };

    void onTextFrame(const QString &text);
    void dispatch(const QJsonObject &frame);
    bool isRegistered(const QString &type, ListenerHandle handle) const;
    void reconnect();
    void dropSocket();
    void send(const QString &text);

    QString m_url;
    SessionAccess &m_session;
    QPointer<WebSocketConnection> m_socket;
    QTimer m_reconnectTimer;
    int m_handshakeTimeoutMs = WebSocketConnection::kDefaultHandshakeTimeoutMs;
    int m_pingIntervalMs = kServerPingIntervalMs;
    bool m_connecting = false;
    bool m_stoppedByClient = false;
    QHash<QString, QList<Registration>> m_handlers;
    ListenerHandle m_nextHandle = 1;
    TaskScope m_tasks;
};

} // namespace kivo
