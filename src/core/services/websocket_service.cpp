#include "services/websocket_service.h"

#include "services/api_exception.h"
#include "services/session_access.h"
#include "services/websocket_message.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>
#include <algorithm>

namespace kivo {

namespace {
const QString kPing = QStringLiteral("ping");
const QString kPong = QStringLiteral("pong");
const char *const kHandlerFailure = "消息监听总处理器遇到异常:";

// An HTTP token: visible ASCII without separators, the names QWebSocket accepts as subprotocols.
bool isSubprotocolName(const QString &value) {
    static const QString separators = QStringLiteral("()<>@,;:\\\"/[]?={}");
    return !value.isEmpty() && std::all_of(value.cbegin(), value.cend(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7f && !separators.contains(c);
    });
}
} // namespace

WebSocketService::WebSocketService(QString url, SessionAccess &session, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_session(session) {
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(kReconnectIntervalMs);
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { auto attempt = connect(); });
}

WebSocketService::~WebSocketService() {
    m_stoppedByClient = true;
    dropSocket();
}

QCoro::Task<void> WebSocketService::init() {
    const auto token = m_session.token();
    if (token && !token->isEmpty()) {
        auto connecting = connect();
        co_await connecting;
    }
}

QCoro::Task<void> WebSocketService::connect() {
    if (m_socket || m_connecting)
        co_return;
    m_connecting = true;
    m_stoppedByClient = false;
    const auto token = m_session.token();
    if (!token || token->isEmpty()) {
        // An empty stored token counts as signed out; no timer, the next sign-in connects.
        qDebug().noquote() << QStringLiteral("WebSocket连接失败: 用户未登录");
        m_connecting = false;
        co_return;
    }
    // QWebSocket drops a subprotocol that is not a valid name from the handshake and prints it in a
    // warning: such a token is never handed to it, and no attempt is made.
    if (!isSubprotocolName(*token)) {
        qDebug().noquote() << QStringLiteral("WebSocket连接失败: token无法作为protocol发送");
        m_connecting = false;
        co_return;
    }
    // The token travels only in the handshake's subprotocol header, never in the URL or the log.
    qDebug().noquote() << QStringLiteral("正在连接WebSocket: ") + m_url + QStringLiteral("，使用token作为protocol");
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketService::onTextFrame);
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, [](const QByteArray &) {
        qDebug().noquote() << kHandlerFailure << QStringLiteral("收到二进制消息");
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, socket](QAbstractSocket::SocketError) {
                         if (socket != m_socket)
                             return;
                         qDebug().noquote() << QStringLiteral("WebSocket错误: ") + socket->errorString();
                         reconnect();
                     });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket != m_socket)
            return;
        qDebug().noquote() << QStringLiteral("WebSocket连接已关闭");
        if (!m_stoppedByClient)
            reconnect();
    });
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({*token});
    QNetworkRequest request{QUrl(m_url)};
    socket->open(request, options);
    m_connecting = false;
}

void WebSocketService::disconnect() {
    m_stoppedByClient = true;
    m_reconnectTimer.stop();
    dropSocket();
    qDebug().noquote() << QStringLiteral("WebSocket已断开连接");
}

void WebSocketService::reconnect() {
    if (m_stoppedByClient)
        return;
    m_reconnectTimer.stop();
    dropSocket();
    m_reconnectTimer.start();
}

// Forgets the channel; a normal close for an open one. Its late signals are ignored.
void WebSocketService::dropSocket() {
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        socket->close(QWebSocketProtocol::CloseCodeNormal);
        // A peer that never answers the close frame does not keep the socket forever.
        QTimer::singleShot(kReconnectIntervalMs, socket, &QObject::deleteLater);
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

WebSocketService::ListenerHandle WebSocketService::addListener(const QString &type, Handler handler) {
    const ListenerHandle handle = m_nextHandle++;
    m_handlers[type].append({handle, std::move(handler)});
    return handle;
}

void WebSocketService::removeListener(const QString &type, ListenerHandle handle) {
    const auto it = m_handlers.find(type);
    if (it == m_handlers.end())
        return;
    it->removeIf([handle](const Registration &r) { return r.handle == handle; });
    if (it->isEmpty())
        m_handlers.erase(it);
}

bool WebSocketService::isRegistered(const QString &type, ListenerHandle handle) const {
    const auto it = m_handlers.constFind(type);
    if (it == m_handlers.cend())
        return false;
    return std::any_of(it->cbegin(), it->cend(), [handle](const Registration &r) { return r.handle == handle; });
}

void WebSocketService::sendMessage(const QJsonObject &body) {
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    const WebSocketMessage message{QStringLiteral("upload_latency"), body};
    send(QString::fromUtf8(QJsonDocument(message.toJson()).toJson(QJsonDocument::Compact)));
}

void WebSocketService::send(const QString &text) {
    if (!m_socket)
        return;
    const qint64 written = m_socket->sendTextMessage(text);
    if (written <= 0 && !text.isEmpty())
        qDebug().noquote() << QStringLiteral("WebSocket发送消息失败: ") + m_socket->errorString();
}

void WebSocketService::onTextFrame(const QString &text) {
    if (text == kPing) {
        send(kPong);
        return;
    }
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << kHandlerFailure << error.errorString();
        return;
    }
    if (!document.isObject()) {
        qDebug().noquote() << kHandlerFailure << QStringLiteral("消息不是JSON对象");
        return;
    }
    dispatch(document.object());
}

void WebSocketService::dispatch(const QJsonObject &frame) {
    WebSocketMessage message;
    try {
        message = WebSocketMessage::fromJson(frame);
    } catch (const std::exception &e) {
        qDebug().noquote() << kHandlerFailure << errorText(e);
        return;
    }
    if (message.type == kPing) {
        send(kPong);
        return;
    }
    // A copy: handlers may add or remove registrations while the message is delivered.
    const auto registrations = m_handlers.value(message.type);
    for (const auto &registration : registrations) {
        // A handler removed by an earlier one (its screen closed) is not called any more.
        if (!isRegistered(message.type, registration.handle))
            continue;
        // One failing handler must not keep the message from the others.
        try {
            registration.handler(message.body);
        } catch (const std::exception &e) {
            qDebug().noquote() << kHandlerFailure << errorText(e);
        } catch (...) {
            qDebug().noquote() << kHandlerFailure << QStringLiteral("未知错误");
        }
    }
}

} // namespace kivo
