#include "raw_websocket_server.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace kivo::test {

namespace {
const QByteArray kHeadEnd = QByteArrayLiteral("\r\n\r\n");
} // namespace

RawWebSocketServer::RawWebSocketServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this)) {
    m_responder = [](const QByteArray &request) { return acceptingResponse(request); };
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (auto *socket = m_server->nextPendingConnection()) {
            if (m_socket)
                m_socket->abort();
            m_socket = socket;
            m_received.clear();
            m_decoded = 0;
            m_handshakeDone = false;
            m_frames.clear();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                if (socket == m_socket)
                    onReadyRead();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

RawWebSocketServer::~RawWebSocketServer() {
    if (m_socket)
        m_socket->abort();
}

bool RawWebSocketServer::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }

QString RawWebSocketServer::wsUrl() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_server->serverPort()); }

QByteArray RawWebSocketServer::header(const QByteArray &request, const QByteArray &name) {
    const QByteArray wanted = name.toLower() + ": ";
    for (const auto &line : request.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (text.toLower().startsWith(wanted))
            return text.mid(wanted.size());
    }
    return {};
}

QByteArray RawWebSocketServer::acceptFor(const QByteArray &request) {
    const QByteArray key = header(request, "Sec-WebSocket-Key");
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
}

QByteArray RawWebSocketServer::acceptingResponse(const QByteArray &request, const QList<QByteArray> &extraHeaders) {
    const QByteArray accept = acceptFor(request);
    QByteArray response = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: " +
                          accept + "\r\n";
    if (const QByteArray protocol = header(request, "Sec-WebSocket-Protocol"); !protocol.isNull())
        response += "Sec-WebSocket-Protocol: " + protocol + "\r\n";
    for (const auto &extra : extraHeaders)
        response += extra + "\r\n";
    return response + "\r\n";
}

QByteArray RawWebSocketServer::frame(int opcode, const QByteArray &payload, bool fin) {
    QByteArray bytes;
    bytes.append(char((fin ? 0x80 : 0) | opcode));
    const auto length = quint64(payload.size());
    if (length < 126) {
        bytes.append(char(length));
    } else if (length <= 0xFFFF) {
        bytes.append(char(126));
        bytes.append(char(length >> 8));
        bytes.append(char(length & 0xFF));
    } else {
        bytes.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.append(char((length >> shift) & 0xFF));
    }
    return bytes + payload;
}

void RawWebSocketServer::send(const QByteArray &bytes) {
    if (m_socket)
        m_socket->write(bytes);
}

bool RawWebSocketServer::isClientConnected() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RawWebSocketServer::onReadyRead() {
    m_received.append(m_socket->readAll());
    if (!m_handshakeDone) {
        const qsizetype end = m_received.indexOf(kHeadEnd);
        if (end < 0)
            return;
        m_handshakeDone = true;
        const QByteArray request = m_received.left(end + kHeadEnd.size());
        m_decoded = request.size();
        m_requests.append(request);
        const QByteArray response = m_responder(request);
        if (!response.isEmpty())
            m_socket->write(response);
    }
    decodeFrames();
}

void RawWebSocketServer::decodeFrames() {
    while (true) {
        const QByteArray rest = m_received.mid(m_decoded);
        if (rest.size() < 2)
            return;
        Frame f;
        f.fin = (quint8(rest[0]) & 0x80) != 0;
        f.opcode = quint8(rest[0]) & 0x0F;
        f.masked = (quint8(rest[1]) & 0x80) != 0;
        quint64 length = quint8(rest[1]) & 0x7F;
        qsizetype at = 2;
        const int extra = length == 126 ? 2 : length == 127 ? 8 : 0;
        if (rest.size() < at + extra)
            return;
        if (extra > 0) {
            length = 0;
            for (int i = 0; i < extra; ++i)
                length = (length << 8) | quint8(rest[at + i]);
            at += extra;
        }
        if (f.masked) {
            if (rest.size() < at + 4)
                return;
            f.maskKey = rest.mid(at, 4);
            at += 4;
        }
        if (quint64(rest.size() - at) < length)
            return;
        f.payload = rest.mid(at, qsizetype(length));
        if (f.masked)
            for (qsizetype i = 0; i < f.payload.size(); ++i)
                f.payload[i] = char(f.payload[i] ^ f.maskKey[i % 4]);
        m_decoded += at + qsizetype(length);
        m_frames.append(f);
    }
}

} // namespace kivo::test
