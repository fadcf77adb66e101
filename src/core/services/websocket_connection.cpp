#include "services/websocket_connection.h"

#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace kivo {

namespace {
constexpr int kText = 0x1;
constexpr int kClose = 0x8;
constexpr int kPing = 0x9;
constexpr int kPong = 0xA;
constexpr quint16 kNoStatus = 1005;
// A handshake answer larger than this is not a WebSocket server's.
constexpr qsizetype kMaxResponseHeadBytes = 16 * 1024;
const QByteArray kHeadEnd = QByteArrayLiteral("\r\n\r\n");
const QByteArray kAcceptGuid = QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");

// One draw from the system source for all the bytes.
QByteArray randomBytes(qsizetype count) {
    QList<quint32> words((count + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.constData()), count);
}

template <typename T> QByteArray bigEndian(T value) {
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QList<QByteArray> listElements(const QByteArray &value) {
    QList<QByteArray> elements;
    for (const auto &part : value.split(','))
        elements.append(part.trimmed());
    return elements;
}

// Header names in lower case; a repeated header's values joined as HTTP does.
QHash<QByteArray, QByteArray> parseHeaders(const QList<QByteArray> &lines) {
    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        auto it = headers.find(name);
        if (it == headers.end())
            headers.insert(name, value);
        else
            *it += ", " + value;
    }
    return headers;
}
} // namespace

WebSocketConnection::WebSocketConnection(QObject *parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, &WebSocketConnection::onTimeout);
    QObject::connect(&m_keepAlive, &QTimer::timeout, this, &WebSocketConnection::onKeepAliveTick);
}

void WebSocketConnection::setKeepAliveMs(int intervalMs) {
    m_keepAlive.setInterval(qMax(0, intervalMs));
    if (intervalMs <= 0)
        m_keepAlive.stop();
    else if (m_state == State::Open && !m_keepAlive.isActive())
        m_keepAlive.start();
}

WebSocketConnection::~WebSocketConnection() {
    // The socket is a child: it must not signal into this half-destroyed object.
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
}

bool WebSocketConnection::isSendableProtocol(const QByteArray &protocol) {
    return std::all_of(protocol.cbegin(), protocol.cend(), [](char c) { return c > 0x20 && c < 0x7f; });
}

QByteArray WebSocketConnection::acceptKey(const QByteArray &key) {
    return QCryptographicHash::hash(key + kAcceptGuid, QCryptographicHash::Sha1).toBase64();
}

void WebSocketConnection::open(const QUrl &url, const QByteArray &protocol) {
    if (m_state != State::Closed || m_socket)
        return;
    m_state = State::Connecting;
    m_url = url;
    m_protocol = protocol;
    m_key = randomBytes(16).toBase64();
    m_reader.emplace(m_maxIncomingBytes);
    const QString scheme = url.scheme().toLower();
    const bool secure = scheme == QLatin1String("wss");
    if ((!secure && scheme != QLatin1String("ws")) || url.host().isEmpty() || !isSendableProtocol(protocol)) {
        // Reported after open returns, as every other failure is.
        QMetaObject::invokeMethod(
            this, [this] { fail(QStringLiteral("WebSocket地址或协议无效")); }, Qt::QueuedConnection);
        return;
    }
    const auto port = quint16(url.port(secure ? 443 : 80));
    if (secure) {
        auto *socket = new QSslSocket(this);
        m_socket = socket;
        QObject::connect(socket, &QSslSocket::encrypted, this, &WebSocketConnection::sendHandshake);
    } else {
        m_socket = new QTcpSocket(this);
        QObject::connect(m_socket, &QTcpSocket::connected, this, &WebSocketConnection::sendHandshake);
    }
    m_socket->setReadBufferSize(m_readChunkBytes);
    QObject::connect(m_socket, &QTcpSocket::readyRead, this, &WebSocketConnection::onReadyRead);
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, this, &WebSocketConnection::onSocketError);
    QObject::connect(m_socket, &QTcpSocket::disconnected, this, &WebSocketConnection::onSocketDisconnected);
    m_timer.start(m_handshakeTimeoutMs);
    if (auto *ssl = qobject_cast<QSslSocket *>(m_socket.data()))
        ssl->connectToHostEncrypted(url.host(), port);
    else
        m_socket->connectToHost(url.host(), port);
}

void WebSocketConnection::sendHandshake() {
    if (m_state != State::Connecting)
        return;
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host +
                         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + m_key +
                         "\r\nSec-WebSocket-Version: 13\r\n";
    if (!m_protocol.isEmpty())
        request += "Sec-WebSocket-Protocol: " + m_protocol + "\r\n";
    request += "\r\n";
    m_socket->write(request);
}

QString WebSocketConnection::checkResponse(const QByteArray &head, int *refusedStatus) const {
    const QList<QByteArray> lines = head.split('\n');
    QList<QByteArray> trimmed;
    for (const auto &line : lines)
        trimmed.append(line.endsWith('\r') ? line.chopped(1) : line);
    const QList<QByteArray> status = trimmed.value(0).split(' ');
    if (status.size() < 2 || !status[0].startsWith("HTTP/1."))
        return QStringLiteral("服务器的握手应答无效");
    bool numeric = false;
    const int code = status[1].toInt(&numeric);
    if (!numeric)
        return QStringLiteral("服务器的握手应答无效");
    if (code != 101) {
        *refusedStatus = code;
        return QStringLiteral("服务器拒绝了握手 (HTTP %1)").arg(code);
    }
    const auto headers = parseHeaders(trimmed);
    if (headers.value("upgrade").toLower() != "websocket" ||
        !listElements(headers.value("connection").toLower()).contains("upgrade"))
        return QStringLiteral("服务器未升级到WebSocket");
    if (headers.value("sec-websocket-accept") != acceptKey(m_key))
        return QStringLiteral("服务器的Sec-WebSocket-Accept不符");
    if (headers.contains("sec-websocket-extensions"))
        return QStringLiteral("服务器选择了未提供的扩展");
    // The chosen protocol must be the one offered; a server that reads the header as a list
    // (RFC 6455) may choose one of its elements.
    if (headers.contains("sec-websocket-protocol")) {
        const QByteArray chosen = headers.value("sec-websocket-protocol");
        if (m_protocol.isEmpty() || (chosen != m_protocol && !listElements(m_protocol).contains(chosen)))
            return QStringLiteral("服务器选择了未提供的子协议");
    }
    return {};
}

void WebSocketConnection::onReadyRead() {
    if (!m_socket)
        return;
    if (m_state == State::Connecting) {
        m_response.append(m_socket->readAll());
        const qsizetype end = m_response.indexOf(kHeadEnd);
        if (end < 0) {
            if (m_response.size() > kMaxResponseHeadBytes)
                fail(QStringLiteral("服务器的握手应答过长"));
            return;
        }
        const QString problem = checkResponse(m_response.left(end), &m_refusedStatus);
        if (!problem.isEmpty()) {
            fail(problem);
            return;
        }
        const QByteArray rest = m_response.mid(end + kHeadEnd.size());
        m_response.clear();
        m_timer.stop();
        m_state = State::Open;
        m_lastHeard.start();
        if (m_keepAlive.interval() > 0)
            m_keepAlive.start();
        QPointer self(this);
        emit connected();
        if (!self || m_state == State::Closed)
            return;
        process(rest);
        return;
    }
    if (m_state == State::Open || m_state == State::Closing)
        process(m_socket->readAll());
}

void WebSocketConnection::process(const QByteArray &bytes) {
    const auto messages = m_reader->read(bytes);
    if (!messages.isEmpty())
        m_lastHeard.start();
    QPointer self(this);
    for (const auto &message : messages) {
        switch (message.kind) {
        case WebSocketFrameReader::Kind::Text:
            emit textMessageReceived(message.text);
            break;
        case WebSocketFrameReader::Kind::Binary:
            emit binaryMessageReceived(message.payload);
            break;
        case WebSocketFrameReader::Kind::Ping:
            if (m_state == State::Open)
                writeFrame(kPong, message.payload);
            break;
        case WebSocketFrameReader::Kind::Pong:
            break;
        case WebSocketFrameReader::Kind::Close:
            onCloseFrame(message.payload);
            return;
        }
        // A handler may have closed or deleted this connection.
        if (!self || m_state == State::Closed)
            return;
    }
    if (m_reader->hasFailed())
        failWithClose(m_reader->closeCode(), m_reader->errorText());
}

void WebSocketConnection::onCloseFrame(const QByteArray &payload) {
    const quint16 code = payload.size() >= 2 ? qFromBigEndian<quint16>(payload.constData()) : kNoStatus;
    m_closeCode = code;
    m_closeReason = QString::fromUtf8(payload.mid(2));
    if (m_state == State::Open)
        writeFrame(kClose, code == kNoStatus ? QByteArray() : bigEndian(code));
    // Both close frames are exchanged: the TCP connection goes once our frame is written.
    m_state = State::Closing;
    m_timer.start(kCloseTimeoutMs);
    m_socket->disconnectFromHost();
}

bool WebSocketConnection::sendText(const QString &text) {
    if (m_state != State::Open)
        return false;
    return writeFrame(kText, text.toUtf8());
}

bool WebSocketConnection::writeFrame(int opcode, const QByteArray &payload) {
    if (!m_socket)
        return false;
    QByteArray frame;
    frame.reserve(payload.size() + 14);
    frame.append(char(0x80 | opcode));
    const auto length = quint64(payload.size());
    if (length < 126) {
        frame.append(char(0x80 | length));
    } else if (length <= 0xFFFF) {
        frame.append(char(0x80 | 126));
        frame.append(bigEndian(quint16(length)));
    } else {
        frame.append(char(0x80 | 127));
        frame.append(bigEndian(length));
    }
    // A fresh key for every frame keeps the payload from steering what intermediaries see.
    const QByteArray mask = randomBytes(4);
    frame.append(mask);
    const qsizetype start = frame.size();
    frame.append(payload);
    char *masked = frame.data() + start;
    const char *key = mask.constData();
    for (qsizetype i = 0; i < payload.size(); ++i)
        masked[i] = char(masked[i] ^ key[i % 4]);
    const bool written = m_socket->write(frame) == frame.size();
    // Close frames go out before a possible abort discards the socket's buffer.
    if (opcode == kClose)
        m_socket->flush();
    return written;
}

void WebSocketConnection::close(quint16 code) {
    switch (m_state) {
    case State::Connecting:
        abort();
        return;
    case State::Open:
        writeFrame(kClose, bigEndian(code));
        m_state = State::Closing;
        m_timer.start(kCloseTimeoutMs);
        return;
    case State::Closing:
    case State::Closed:
        return;
    }
}

void WebSocketConnection::abort() {
    if (m_state == State::Closed)
        return;
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
    finish();
}

void WebSocketConnection::onSocketError() {
    if (!m_socket || m_state == State::Closed)
        return;
    if (m_state == State::Connecting) {
        fail(m_socket->errorString());
        return;
    }
    // The peer closing the stream is the normal end; disconnected follows.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    emit errorOccurred(m_socket->errorString());
}

void WebSocketConnection::onSocketDisconnected() {
    if (m_state == State::Connecting) {
        fail(QStringLiteral("服务器在握手完成前关闭了连接"));
        return;
    }
    finish();
}

void WebSocketConnection::onKeepAliveTick() {
    if (m_state != State::Open) {
        m_keepAlive.stop();
        return;
    }
    // What already waits on the socket counts: after a long pause of this thread the tick may come first.
    if (m_socket && m_socket->bytesAvailable() > 0) {
        QPointer self(this);
        onReadyRead();
        if (!self || m_state != State::Open)
            return;
    }
    const qint64 quietMs = m_lastHeard.elapsed();
    if (quietMs >= qint64(kQuietIntervals) * m_keepAlive.interval()) {
        fail(QStringLiteral("WebSocket连接长时间无响应"));
        return;
    }
    if (quietMs >= m_keepAlive.interval())
        writeFrame(kPing, {});
}

void WebSocketConnection::onTimeout() {
    if (m_state == State::Connecting)
        fail(QStringLiteral("WebSocket握手超时"));
    else
        abort();
}

// A failed attempt: the reason, then the end.
void WebSocketConnection::fail(const QString &text) {
    QPointer self(this);
    emit errorOccurred(text);
    if (self)
        abort();
}

// A violation by the server: the close code that names it, the reason, then the end.
void WebSocketConnection::failWithClose(quint16 code, const QString &text) {
    if (m_state == State::Open)
        writeFrame(kClose, bigEndian(code));
    m_state = State::Closing;
    QPointer self(this);
    emit errorOccurred(text);
    if (self && m_state != State::Closed && m_socket) {
        m_timer.start(kCloseTimeoutMs);
        m_socket->disconnectFromHost();
    }
}

void WebSocketConnection::finish() {
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_timer.stop();
    m_keepAlive.stop();
    emit disconnected();
}

} // namespace kivo
