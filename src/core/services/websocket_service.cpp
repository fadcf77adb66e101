#include "services/websocket_service.h"

#include "services/api_exception.h"
#include "services/session_access.h"
#include "services/websocket_message.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>

namespace kivo {

namespace {
const QString kPingMessage = QStringLiteral("ping");
const QString kPongMessage = QStringLiteral("pong");
const char *const kHandlerFailure = "消息监听总处理器遇到异常:";
constexpr int kUnauthorized = 401;
} // namespace

WebSocketService::WebSocketService(QString url, SessionAccess &session, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_session(session) {
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(kReconnectIntervalMs);
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { m_tasks.start(connect()); });
}

WebSocketService::~WebSocketService() {
    m_stoppedByClient = true;
    dropSocket();
}

QCoro::Task<void> WebSocketService::init() {
    const auto token = m_session.token();
    if (token && !token->isEmpty()) {
        co_await m_tasks.guard(connect());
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
    // Control characters or non-ASCII in the token would let it change the request's headers.
    const QByteArray protocol = token->toUtf8();
    if (!WebSocketConnection::isSendableProtocol(protocol)) {
        qDebug().noquote() << QStringLiteral("WebSocket连接失败: token无法作为protocol发送");
        m_connecting = false;
        co_return;
    }
    // The token travels only in the handshake's subprotocol header, never in the URL or the log.
    qDebug().noquote() << QStringLiteral("正在连接WebSocket: ") + m_url + QStringLiteral("，使用token作为protocol");
    auto *socket = new WebSocketConnection(this);
    m_socket = socket;
    QObject::connect(socket, &WebSocketConnection::connected, this, [this, socket] {
        if (socket == m_socket)
            emit connected();
    });
    QObject::connect(socket, &WebSocketConnection::textMessageReceived, this, &WebSocketService::onTextFrame);
    QObject::connect(socket, &WebSocketConnection::binaryMessageReceived, this, [](const QByteArray &) {
        qDebug().noquote() << kHandlerFailure << QStringLiteral("收到二进制消息");
    });
    QObject::connect(socket, &WebSocketConnection::errorOccurred, this,
                     [this, socket, offered = *token](const QString &error) {
                         if (socket != m_socket)
                             return;
                         qDebug().noquote() << QStringLiteral("WebSocket错误: ") + error;
                         if (socket->refusedStatus() == kUnauthorized) {
                             // Retrying a refused token only repeats the refusal.
                             m_reconnectTimer.stop();
                             dropSocket();
                             emit sessionRefused(offered);
                             return;
                         }
                         reconnect();
                     });
    QObject::connect(socket, &WebSocketConnection::disconnected, this, [this, socket] {
        if (socket != m_socket)
            return;
        qDebug().noquote() << QStringLiteral("WebSocket连接已关闭");
        if (!m_stoppedByClient)
            reconnect();
    });
    socket->setMaxIncomingBytes(kMaxIncomingBytes);
    socket->setHandshakeTimeoutMs(m_handshakeTimeoutMs);
    socket->setKeepAliveMs(m_pingIntervalMs);
    socket->open(QUrl(m_url), protocol);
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
    WebSocketConnection *socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    const auto state = socket->state();
    if (state == WebSocketConnection::State::Open || state == WebSocketConnection::State::Closing) {
        // The connection ends itself when the server answers or after its close timeout.
        QObject::connect(socket, &WebSocketConnection::disconnected, socket, &QObject::deleteLater);
        socket->close(WebSocketConnection::kNormalClosure);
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
    if (!isConnected())
        return;
    const WebSocketMessage message{QStringLiteral("upload_latency"), body};
    send(QString::fromUtf8(QJsonDocument(message.toJson()).toJson(QJsonDocument::Compact)));
}

void WebSocketService::send(const QString &text) {
    if (!m_socket)
        return;
    if (!m_socket->sendText(text))
        qDebug().noquote() << QStringLiteral("WebSocket发送消息失败: ") + QStringLiteral("连接未打开");
}

void WebSocketService::onTextFrame(const QString &text) {
    if (text == kPingMessage) {
        send(kPongMessage);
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
    if (message.type == kPingMessage) {
        send(kPongMessage);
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
