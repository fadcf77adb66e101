#include "fake_api_server.h"

#include "utils/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>

namespace kivo::test {

namespace {
const QByteArray kHeaderEnd = "\r\n\r\n";

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QByteArray compact(const QJsonValue &value) {
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}
} // namespace

QJsonValue RecordedRequest::json() const {
    const auto doc = kivo::JsonText::parse(body);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue::Undefined;
}

FakeReply FakeReply::envelope(int status, const QString &message, const QJsonValue &body) {
    QJsonObject o{{QStringLiteral("status"), status}, {QStringLiteral("message"), message}};
    if (!body.isUndefined())
        o.insert(QStringLiteral("body"), body);
    FakeReply r;
    r.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return r;
}

FakeReply FakeReply::ok(const QJsonValue &body) { return envelope(200, QStringLiteral("操作成功"), body); }

FakeReply FakeReply::fail(int status, const QString &message) { return envelope(status, message); }

FakeReply FakeReply::raw(const QByteArray &body, int httpStatus, const QByteArray &contentType) {
    FakeReply r;
    r.body = body;
    r.httpStatus = httpStatus;
    r.contentType = contentType;
    return r;
}

FakeReply FakeReply::json(const QJsonValue &value, int httpStatus) {
    FakeReply r;
    r.body = compact(value);
    r.httpStatus = httpStatus;
    return r;
}

FakeReply FakeReply::silence() {
    FakeReply r;
    r.noAnswer = true;
    return r;
}

FakeReply FakeReply::streamed(std::function<QByteArray()> next, std::optional<qint64> length) {
    FakeReply r;
    r.stream = std::move(next);
    r.streamLength = length;
    return r;
}

FakeReply FakeReply::heldBy(Gate *gate) const {
    FakeReply r = *this;
    r.hold = gate;
    return r;
}

FakeReply FakeReply::withDelay(int ms) const {
    FakeReply r = *this;
    r.delayMs = ms;
    return r;
}

FakeReply FakeReply::withHttpStatus(int status) const {
    FakeReply r = *this;
    r.httpStatus = status;
    return r;
}

FakeApiServer::FakeApiServer(QObject *parent)
    : QObject(parent), m_tcp(new QTcpServer(this)),
      m_ws(new QWebSocketServer(QStringLiteral("fake"), QWebSocketServer::NonSecureMode, this)) {
    m_fallback = [](const RecordedRequest &) { return FakeReply::fail(404, QStringLiteral("not found")); };
    connect(m_tcp, &QTcpServer::newConnection, this, &FakeApiServer::onNewConnection);
    connect(m_ws, &QWebSocketServer::newConnection, this, [this] {
        while (auto *socket = m_ws->nextPendingConnection()) {
            socket->setParent(this);
            m_sockets.append(socket);
            connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
                m_receivedFrames.append(text);
                emit frameReceived(text);
            });
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            emit webSocketConnected(socket);
        }
    });
}

FakeApiServer::~FakeApiServer() {
    for (const auto &s : m_sockets)
        if (s)
            s->abort();
}

bool FakeApiServer::listen(quint16 port) { return m_tcp->listen(QHostAddress::LocalHost, port); }

quint16 FakeApiServer::port() const { return m_tcp->serverPort(); }

QString FakeApiServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QString FakeApiServer::baseUrl() const { return origin() + QStringLiteral("/api"); }

QString FakeApiServer::wsUrl() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(port()); }

void FakeApiServer::setReply(const QString &method, const QString &path, const FakeReply &reply) {
    setHandler(method, path, [reply](const RecordedRequest &) { return reply; });
}

void FakeApiServer::setHandler(const QString &method, const QString &path, FakeHandler handler) {
    m_handlers.insert(method.toUpper() + QLatin1Char(' ') + path, std::move(handler));
}

void FakeApiServer::clearReplies() { m_handlers.clear(); }

void FakeApiServer::setFallback(FakeHandler handler) { m_fallback = std::move(handler); }

QList<RecordedRequest> FakeApiServer::requests(const QString &path) const {
    QList<RecordedRequest> result;
    for (const auto &r : m_requests)
        if (r.path == path)
            result.append(r);
    return result;
}

std::optional<RecordedRequest> FakeApiServer::lastRequest(const QString &path) const {
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
        if (it->path == path)
            return *it;
    return std::nullopt;
}

int FakeApiServer::requestCount(const QString &path) const { return static_cast<int>(requests(path).size()); }

int FakeApiServer::webSocketCount() const { return static_cast<int>(webSockets().size()); }

QList<QWebSocket *> FakeApiServer::webSockets() const {
    QList<QWebSocket *> result;
    for (const auto &s : m_sockets)
        if (s && s->state() == QAbstractSocket::ConnectedState)
            result.append(s);
    return result;
}

void FakeApiServer::sendText(const QString &text) {
    for (auto *s : webSockets())
        s->sendTextMessage(text);
}

void FakeApiServer::sendJson(const QString &type, const QJsonValue &body) {
    QJsonObject frame{{QStringLiteral("type"), type}};
    if (!body.isUndefined())
        frame.insert(QStringLiteral("body"), body);
    sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void FakeApiServer::closeWebSockets(quint16 code) {
    for (auto *s : webSockets())
        s->close(static_cast<QWebSocketProtocol::CloseCode>(code));
}

void FakeApiServer::onNewConnection() {
    while (auto *socket = m_tcp->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (const auto path = m_unanswered.take(socket); !path.isNull())
                m_abandoned.append(path);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_unanswered.remove(socket);
            m_continueSent.remove(socket);
            m_awaitedBytes.remove(socket);
        });
    }
}

void FakeApiServer::onReadyRead(QTcpSocket *socket) {
    while (true) {
        if (socket->bytesAvailable() < m_awaitedBytes.value(socket))
            return;
        // Peek first: a WebSocket handshake must stay unread for the WebSocket server.
        const QByteArray data = socket->peek(socket->bytesAvailable());
        const int headerEnd = static_cast<int>(data.indexOf(kHeaderEnd));
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() < 2) {
            socket->abort();
            return;
        }
        RecordedRequest request;
        request.method = QString::fromLatin1(requestLine[0]).toUpper();
        const QByteArray target = requestLine[1];
        const int q = static_cast<int>(target.indexOf('?'));
        request.fullPath = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
        request.query = QUrlQuery(q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1)));
        request.path =
            request.fullPath.startsWith(QStringLiteral("/api/")) ? request.fullPath.mid(4) : request.fullPath;
        request.rawPath = QString::fromLatin1(q < 0 ? target : target.left(q));
        if (request.rawPath.startsWith(QStringLiteral("/api/")))
            request.rawPath = request.rawPath.mid(4);
        for (int i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r'))
                line.chop(1);
            const int colon = static_cast<int>(line.indexOf(':'));
            if (colon <= 0)
                continue;
            // Only the leading blank goes: tests check values such as "Bearer " exactly.
            QByteArray value = line.mid(colon + 1);
            while (value.startsWith(' ') || value.startsWith('\t'))
                value.remove(0, 1);
            request.headers.insert(line.left(colon).trimmed().toLower(), value);
        }

        if (request.header("upgrade").toLower() == "websocket") {
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            m_handshakes.append(request.headers);
            QStringList offered;
            for (const auto &p : request.header("sec-websocket-protocol").split(','))
                if (!p.trimmed().isEmpty())
                    offered.append(QString::fromUtf8(p.trimmed()));
            m_offeredSubprotocols.append(offered);
            const bool accept = m_wsGate ? m_wsGate(request.headers) : !m_rejectWebSockets;
            if (!accept) {
                socket->read(headerEnd + kHeaderEnd.size());
                socket->write("HTTP/1.1 " + QByteArray::number(m_wsRefusalStatus) +
                              " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            // Echo the first offered protocol, as the platform's server does with the token.
            m_ws->setSupportedSubprotocols(offered.isEmpty() ? QStringList() : QStringList{offered.first()});
            m_ws->handleConnection(socket);
            return;
        }

        qint64 contentLength = 0;
        if (const QByteArray lengthText = request.header("content-length"); !lengthText.isNull()) {
            bool ok = false;
            contentLength = lengthText.trimmed().toLongLong(&ok);
            if (!ok || contentLength < 0) {
                refuse(socket, 400);
                return;
            }
        }
        if (contentLength > m_maxBodyBytes) {
            refuse(socket, 413);
            return;
        }
        const qsizetype total = headerEnd + kHeaderEnd.size() + contentLength;
        if (data.size() < total) {
            if (request.header("expect").toLower() == "100-continue" && !m_continueSent.value(socket)) {
                m_continueSent.insert(socket, true);
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            m_awaitedBytes.insert(socket, total);
            return;
        }
        const QByteArray consumed = socket->read(total);
        request.body = consumed.mid(headerEnd + kHeaderEnd.size());
        m_continueSent.remove(socket);
        m_awaitedBytes.remove(socket);
        record(request);
        emit requestReceived(request);
        answer(socket, request);
        if (socket->bytesAvailable() == 0)
            return;
    }
}

FakeReply FakeApiServer::resolve(const RecordedRequest &request) {
    if (m_interceptor)
        if (std::optional<FakeReply> reply = m_interceptor(request))
            return *reply;
    const QString exact = request.method + QLatin1Char(' ') + request.path;
    if (auto it = m_handlers.constFind(exact); it != m_handlers.constEnd())
        return (*it)(request);
    // Longest matching "/*" prefix wins.
    QString best;
    for (auto it = m_handlers.constBegin(); it != m_handlers.constEnd(); ++it) {
        const QString &key = it.key();
        if (!key.endsWith(QStringLiteral("/*")))
            continue;
        const QString prefix = key.chopped(1); // keeps the trailing "/"
        if (exact.startsWith(prefix) && prefix.size() > best.size())
            best = key;
    }
    if (!best.isEmpty())
        return m_handlers.value(best)(request);
    return m_fallback(request);
}

// A request whose length cannot be trusted leaves the rest of the stream unreadable: answer and close.
void FakeApiServer::refuse(QTcpSocket *socket, int status) {
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

void FakeApiServer::record(const RecordedRequest &request) {
    m_requests.append(request);
    if (m_requests.size() > m_recordLimit)
        m_requests.remove(0, m_requests.size() - m_recordLimit);
}

void FakeApiServer::answer(QTcpSocket *socket, const RecordedRequest &request) {
    const FakeReply reply = resolve(request);
    if (reply.noAnswer || reply.hold || reply.delayMs > 0)
        m_unanswered.insert(socket, request.path);
    if (reply.noAnswer) {
        m_silenced.append(socket);
        return;
    }
    if (reply.hold) {
        QPointer<QTcpSocket> guard(socket);
        connect(
            reply.hold, &Gate::opened, this,
            [this, guard, reply] {
                if (guard)
                    write(guard, reply);
            },
            Qt::SingleShotConnection);
        return;
    }
    if (reply.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
            if (guard)
                write(guard, reply);
        });
        return;
    }
    write(socket, reply);
}

void FakeApiServer::write(QTcpSocket *socket, const FakeReply &reply) {
    m_unanswered.remove(socket);
    if (reply.stream)
        return writeStream(socket, reply);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.httpStatus) + ' ' + reasonPhrase(reply.httpStatus) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += reply.body;
    socket->write(out);
}

void FakeApiServer::writeStream(QTcpSocket *socket, const FakeReply &reply) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.httpStatus) + ' ' + reasonPhrase(reply.httpStatus) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    const bool chunked = !reply.streamLength;
    head += chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                    : "Content-Length: " + QByteArray::number(*reply.streamLength) + "\r\n";
    socket->write(head + "Connection: keep-alive\r\n\r\n");
    // Written as the socket drains, so an endless body costs the server no memory.
    auto done = std::make_shared<bool>(false);
    const auto pump = [socket, next = reply.stream, chunked, done] {
        constexpr qint64 kBuffered = 1024 * 1024;
        while (!*done && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kBuffered) {
            const QByteArray piece = next();
            if (piece.isEmpty()) {
                *done = true;
                if (chunked)
                    socket->write("0\r\n\r\n");
                return;
            }
            socket->write(chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

} // namespace kivo::test
