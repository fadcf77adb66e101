#pragma once

#include "test_gate.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace kivo::test {

// One HTTP request as the server saw it. `path` has the "/api" prefix removed so tests name
// endpoints as the client code does; `fullPath` keeps it.
struct RecordedRequest {
    QString method;
    QString path;
    QString fullPath;
    QString rawPath; // `path` as sent, still percent-encoded: ids taken from it split at the real "/" only
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QJsonValue json() const;
};

// What the server answers. Envelope helpers build the platform's {status, message, body}.
struct FakeReply {
    int httpStatus = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool noAnswer = false;
    QPointer<Gate> hold; // answered when the gate opens (either way), not before
    // A body written piece by piece as the client takes it in: `stream` gives the next piece, an empty one at the
    // end (a stream that never gives one is endless). Sent with `streamLength` as its length, or chunked.
    std::function<QByteArray()> stream;
    std::optional<qint64> streamLength;

    static FakeReply envelope(int status, const QString &message, const QJsonValue &body = QJsonValue::Undefined);
    static FakeReply ok(const QJsonValue &body = QJsonValue::Undefined);
    static FakeReply fail(int status, const QString &message);
    static FakeReply raw(const QByteArray &body, int httpStatus = 200, const QByteArray &contentType = "text/plain");
    static FakeReply json(const QJsonValue &value, int httpStatus = 200);
    static FakeReply silence();
    static FakeReply streamed(std::function<QByteArray()> next, std::optional<qint64> length = std::nullopt);
    FakeReply withDelay(int ms) const;
    // The same reply, held back until the test opens `gate`: replies that end in an order the test chooses.
    FakeReply heldBy(Gate *gate) const;
    FakeReply withHttpStatus(int status) const;
};

using FakeHandler = std::function<FakeReply(const RecordedRequest &)>;

// In-process HTTP and WebSocket server on 127.0.0.1 for tests and the development server.
// Replies are scripted per method and path; a path ending in "/*" matches every path below it.
class FakeApiServer : public QObject {
    Q_OBJECT
public:
    explicit FakeApiServer(QObject *parent = nullptr);
    ~FakeApiServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString origin() const;  // http://127.0.0.1:port
    QString baseUrl() const; // origin + "/api"
    QString wsUrl() const;   // ws://127.0.0.1:port/ws

    void setReply(const QString &method, const QString &path, const FakeReply &reply);
    void setHandler(const QString &method, const QString &path, FakeHandler handler);
    void clearReplies();
    // Answer for anything unscripted; by default an envelope 404 "not found".
    void setFallback(FakeHandler handler);
    // Asked before the scripted replies; an answer it gives stands for the request.
    void setInterceptor(std::function<std::optional<FakeReply>(const RecordedRequest &)> interceptor) {
        m_interceptor = std::move(interceptor);
    }

    // The most recent requests are kept, at most this many (the development server runs for days).
    static constexpr int kDefaultRecordLimit = 1000;
    void setRecordLimit(int count) { m_recordLimit = count; }
    // A request announcing a longer body is refused with 413 before any of it is read.
    static constexpr qint64 kDefaultMaxBodyBytes = 64 * 1024 * 1024;
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString &path) const;
    std::optional<RecordedRequest> lastRequest(const QString &path) const;
    int requestCount(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Paths of the requests (silent, held or delayed) whose client dropped the connection before the answer.
    QStringList abandonedPaths() const { return m_abandoned; }

    // WebSocket side.
    int webSocketCount() const;
    QList<QStringList> offeredSubprotocols() const { return m_offeredSubprotocols; }
    QList<QHash<QByteArray, QByteArray>> webSocketHandshakes() const { return m_handshakes; }
    QStringList receivedFrames() const { return m_receivedFrames; }
    void clearReceivedFrames() { m_receivedFrames.clear(); }
    void sendText(const QString &text); // to every open connection
    void sendJson(const QString &type, const QJsonValue &body);
    void closeWebSockets(quint16 code = 1000);
    // Refuses the next WebSocket handshakes with HTTP 401 while set.
    void setRejectWebSockets(bool reject) { m_rejectWebSockets = reject; }
    // The HTTP status a refused handshake gets (401 unless set).
    void setWebSocketRefusalStatus(int status) { m_wsRefusalStatus = status; }
    // Decides per handshake whether to accept; runs before setRejectWebSockets is consulted.
    void setWebSocketGate(std::function<bool(const QHash<QByteArray, QByteArray> &headers)> gate) {
        m_wsGate = std::move(gate);
    }
    QList<QWebSocket *> webSockets() const;

signals:
    void requestReceived(const kivo::test::RecordedRequest &request);
    void webSocketConnected(QWebSocket *socket);
    void frameReceived(const QString &text);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void refuse(QTcpSocket *socket, int status);
    void record(const RecordedRequest &request);
    void answer(QTcpSocket *socket, const RecordedRequest &request);
    void write(QTcpSocket *socket, const FakeReply &reply);
    void writeStream(QTcpSocket *socket, const FakeReply &reply);
    FakeReply resolve(const RecordedRequest &request);

    QTcpServer *m_tcp = nullptr;
    QWebSocketServer *m_ws = nullptr;
    QMap<QString, FakeHandler> m_handlers; // key "METHOD path"
    FakeHandler m_fallback;
    std::function<std::optional<FakeReply>(const RecordedRequest &)> m_interceptor;
    QList<RecordedRequest> m_requests;
    QList<QStringList> m_offeredSubprotocols;
    QList<QHash<QByteArray, QByteArray>> m_handshakes;
    QStringList m_receivedFrames;
    QList<QPointer<QWebSocket>> m_sockets;
    QList<QPointer<QTcpSocket>> m_silenced;
    QHash<QTcpSocket *, QString> m_unanswered; // path of the request a socket still waits to be answered
    QStringList m_abandoned;
    QHash<QTcpSocket *, bool> m_continueSent;
    // Bytes a request whose head has arrived needs in all: its body comes in many small reads, and
    // peeking the whole buffer on each would copy a large upload over and over.
    QHash<QTcpSocket *, qsizetype> m_awaitedBytes;
    int m_recordLimit = kDefaultRecordLimit;
    qint64 m_maxBodyBytes = kDefaultMaxBodyBytes;
    bool m_rejectWebSockets = false;
    std::function<bool(const QHash<QByteArray, QByteArray> &)> m_wsGate;
    int m_wsRefusalStatus = 401;
};

} // namespace kivo::test

// Declared once here: a declaration after a test table has used the type does not compile.
Q_DECLARE_METATYPE(kivo::test::FakeReply)
