#include "services/local/http_service.h"

#include "build_settings.h"
#include "models/channel/channel_invite_info.h"
#include "services/api_exception.h"
#include "services/local/invitation_presenter.h"
#include "services/local/signed_in_user.h"
#include "utils/bounded_wait.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>
#include <algorithm>
#include <functional>

namespace kivo {

namespace {

constexpr qsizetype kMaxCodeLength = 64;

using Handler = std::function<void(const QHttpServerRequest &, QTcpSocket *)>;

const char *const kIdleTimerName = "idleTimer";
const char *const kAnswering = "kivoAnswering";

// The headers of every reply, the request's own or a refusal before it was read.
QList<QPair<QByteArray, QByteArray>> invitationReplyHeaders(const QByteArray &origin, qsizetype bodySize) {
    return {
        {"Access-Control-Allow-Origin", origin},
        // A credentialed request does not accept wildcards: name what the web page sends.
        {"Access-Control-Allow-Methods", "POST"},
        {"Access-Control-Allow-Headers", "Content-Type"},
        {"Access-Control-Allow-Credentials", "true"},
        {"Access-Control-Max-Age", "86400"},
        {"Content-Type", "application/json; charset=UTF-8"},
        {"Connection", "close"},
        {"Content-Length", QByteArray::number(bodySize)},
    };
}

QByteArray statusLine(int status) {
    switch (status) {
    case 200:
        return "HTTP/1.1 200 OK";
    case 400:
        return "HTTP/1.1 400 Bad Request";
    case 403:
        return "HTTP/1.1 403 Forbidden";
    case 404:
        return "HTTP/1.1 404 Not Found";
    case 411:
        return "HTTP/1.1 411 Length Required";
    case 413:
        return "HTTP/1.1 413 Payload Too Large";
    case 431:
        return "HTTP/1.1 431 Request Header Fields Too Large";
    default:
        return "HTTP/1.1 500 Internal Server Error";
    }
}

// Writes the whole reply and closes: one request per connection.
void writeInvitationReply(QTcpSocket *socket, int status, const QByteArray &origin, const QByteArray &body) {
    QByteArray reply = statusLine(status) + "\r\n";
    for (const auto &[name, value] : invitationReplyHeaders(origin, body.size()))
        reply += name + ": " + value + "\r\n";
    socket->write(reply + "\r\n" + body);
    socket->disconnectFromHost();
}

QTimer *idleTimerOf(QTcpSocket *socket) {
    return socket->findChild<QTimer *>(QLatin1String(kIdleTimerName), Qt::FindDirectChildrenOnly);
}

// Serves every method and path with one handler, which answers on the socket itself, at once or later.
class InvitationHttpServer : public QAbstractHttpServer {
public:
    InvitationHttpServer(Handler handler, QObject *parent)
        : QAbstractHttpServer(parent), m_handler(std::move(handler)) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
        m_handler(request, socket);
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    Handler m_handler;
};

// The status of a request whose head already says it is not one the web page sends, or 0 to read it.
// Only a body of a stated, small length is read: an invitation is a few hundred bytes.
int refusalOfHead(const QByteArray &head) {
    bool hasLength = false;
    bool chunked = false;
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            chunked = true;
        } else if (name == "content-length") {
            hasLength = true;
            if (value.isEmpty() || value.size() > 18 ||
                !std::all_of(value.cbegin(), value.cend(), [](char c) { return c >= '0' && c <= '9'; }))
                return 400;
            if (value.toLongLong() > HttpService::kMaxBodyBytes)
                return 413;
        }
    }
    // A body of unknown length cannot be judged before it is read.
    if (chunked)
        return hasLength ? 400 : 411;
    return 0;
}

// Turns away connections beyond the cap and drops any that stays open past the idle timeout, so
// a page (or anything else on this machine) cannot hold the server's sockets. A connection reaches the
// request parser only once its head is in and says the body is small: the parser keeps every byte of a
// request until it is complete, so a stated length of gigabytes would be buffered whole.
class GuardedTcpServer : public QTcpServer {
public:
    GuardedTcpServer(int maxConnections, int idleTimeoutMs, QByteArray origin)
        : m_maxConnections(maxConnections), m_idleTimeoutMs(idleTimeoutMs), m_origin(std::move(origin)) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor) || m_open.size() >= m_maxConnections) {
            socket->abort();
            delete socket;
            return;
        }
        m_open.insert(socket);
        const auto forget = [this, socket] { m_open.remove(socket); };
        connect(socket, &QTcpSocket::disconnected, this, forget);
        connect(socket, &QObject::destroyed, this, forget);
        // Qt stops reading from the system once this much waits unread: a request is never held beyond it,
        // whatever its head says, and a sender that goes on is held back by the system.
        socket->setReadBufferSize(HttpService::kMaxHeadBytes + HttpService::kMaxBodyBytes);
        auto *idle = new QTimer(socket);
        idle->setObjectName(QLatin1String(kIdleTimerName));
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->abort();
            // One whose head never came whole has no other owner to delete it.
            socket->deleteLater();
        });
        idle->start(m_idleTimeoutMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { judgeHead(socket); });
    }

private:
    void judgeHead(QTcpSocket *socket) {
        const QByteArray peeked = socket->peek(HttpService::kMaxHeadBytes);
        // The parser skips blank lines before the request line; so does the search for the head's end.
        qsizetype from = 0;
        while (from < peeked.size() && (peeked[from] == '\r' || peeked[from] == '\n'))
            ++from;
        const QByteArray start = peeked.mid(from);
        qsizetype end = start.indexOf("\n\r\n");
        const qsizetype bare = start.indexOf("\n\n");
        if (end < 0 || (bare >= 0 && bare < end))
            end = bare;
        if (end < 0) {
            if (peeked.size() >= HttpService::kMaxHeadBytes)
                refuse(socket, 431);
            return;
        }
        if (const int status = refusalOfHead(start.left(end)))
            return refuse(socket, status);
        // Handed over once: the parser reads from here on, beginning with what is already in.
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        addPendingConnection(socket);
        QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
    }

    void refuse(QTcpSocket *socket, int status) {
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        writeInvitationReply(socket, status, m_origin, {});
    }

    int m_maxConnections;
    int m_idleTimeoutMs;
    QByteArray m_origin;
    QSet<QTcpSocket *> m_open;
};

// The site's codes are short runs of letters, digits, "-" and "_". Anything else could steer the
// join request (a code of ".." is a dot segment of its URL path).
bool isSiteInvitationCode(const QString &code) {
    if (code.isEmpty() || code.size() > kMaxCodeLength)
        return false;
    for (const QChar c : code) {
        const bool allowed =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        if (!allowed)
            return false;
    }
    return true;
}

QByteArrayList headerValues(const QHttpServerRequest &request, const QByteArray &name) {
    QByteArrayList values;
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value.isNull() ? QByteArray("") : value);
    }
    return values;
}

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "UNKNOWN";
    }
}

QByteArray jsonBody(bool success, const QString &message = {}) {
    QJsonObject body{{QStringLiteral("success"), success}};
    if (!success)
        body.insert(QStringLiteral("message"), message);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

HttpService::Reply failure(int status, const QString &message) { return {status, jsonBody(false, message)}; }

HttpService::Reply bare(int status) { return {status, {}}; }

HttpService::Reply taken(int status) { return {status, jsonBody(true)}; }

const QString kHandlingFailed = QStringLiteral("处理请求失败: ");

// A presenter that overruns its limit is not waited for longer than this past it.
constexpr std::chrono::milliseconds kLateGrace(500);

using SharedOutcome = std::shared_ptr<std::optional<InvitationPresenter::Outcome>>;

QCoro::Task<void> presentInto(InvitationPresenter *presenter, QString code, std::chrono::milliseconds limit,
                              InvitationPresenter::StillWanted wanted, SharedOutcome out) {
    auto handing = presenter->handOver(std::move(code), limit, std::move(wanted));
    *out = co_await handing;
}

} // namespace

HttpService::HttpService(quint16 port, SignedInUser &user, QObject *parent)
    : QObject(parent), m_port(port), m_user(&user), m_allowedOrigin(QString::fromUtf8(build::kSiteOrigin)) {}

// bind() makes the server the owner of its QTcpServer.
HttpService::~HttpService() { delete m_server; }

quint16 HttpService::serverPort() const { return m_tcp ? m_tcp->serverPort() : 0; }

QCoro::Task<void> HttpService::start() {
    if (m_tcp)
        co_return;
    const bool signedIn = co_await m_tasks.guard(m_user->isLoggedIn());
    if (!signedIn)
        co_return;
    if (m_tcp) // another start finished while this one waited
        co_return;
    auto *tcp = new GuardedTcpServer(m_maxConnections, m_idleTimeoutMs, m_allowedOrigin.toUtf8());
    if (!tcp->listen(QHostAddress::LocalHost, m_port)) {
        const QString cause = tcp->errorString();
        delete tcp;
        throw HttpServerError(QStringLiteral("HTTP服务器启动失败: ") + cause);
    }
    auto *server = new InvitationHttpServer(
        [this](const QHttpServerRequest &request, QTcpSocket *socket) { handleRequest(request, socket); }, nullptr);
    server->bind(tcp);
    m_tcp = tcp;
    m_server = server;
}

QCoro::Task<void> HttpService::stop() {
    if (!m_tcp)
        co_return;
    ++m_run;
    m_tcp->close();
    // Deleted later: a request being answered may still be on the stack.
    m_server->deleteLater();
    m_server = nullptr;
    m_tcp = nullptr;
    qDebug().noquote() << QStringLiteral("HTTP服务器已停止");
}

void HttpService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    // One request per connection: what comes behind it while it is answered is not taken as another.
    if (socket->property(kAnswering).toBool())
        return;
    socket->setProperty(kAnswering, true);
    const auto origins = headerValues(request, "Origin");
    // Two origins leave the sender unknown; judging by either one would let a forged one through.
    if (origins.size() > 1)
        return writeInvitationReply(socket, 403, m_allowedOrigin.toUtf8(), {});
    // Two lengths leave the body's end unknown: the parser keeps one, a proxy in front may have used the other.
    if (headerValues(request, "Content-Length").size() > 1)
        return writeInvitationReply(socket, 400, m_allowedOrigin.toUtf8(), {});
    m_tasks.start(answer(socket, methodName(request.method()), request.url().path(), origins.value(0), request.body()));
}

QCoro::Task<void> HttpService::answer(QTcpSocket *socket, QByteArray method, QString path, QByteArray origin,
                                      QByteArray body) {
    // The connection may close while the answer is found.
    const QPointer<QTcpSocket> connection(socket);
    // While the answer is being found it bounds the connection; the idle watch takes over again for the close.
    if (QTimer *idle = idleTimerOf(socket))
        idle->stop();
    auto handling = handle(std::move(method), std::move(path), std::move(origin), std::move(body));
    Reply reply = failure(500, QStringLiteral("服务器内部错误: 未知错误"));
    try {
        reply = co_await m_tasks.guard(std::move(handling));
    } catch (...) {
        // Answered all the same: nothing else would close the connection now.
    }
    if (!connection)
        co_return;
    if (QTimer *idle = idleTimerOf(connection))
        idle->start();
    writeInvitationReply(connection, reply.status, m_allowedOrigin.toUtf8(), reply.body);
}

QCoro::Task<HttpService::Reply> HttpService::handle(QByteArray method, QString path, QByteArray origin,
                                                    QByteArray body) {
    // Only the platform's web site may drive the client; a POST must say it comes from there.
    if (!origin.isNull() && origin != m_allowedOrigin.toUtf8())
        co_return bare(403);
    if (method == "OPTIONS")
        co_return bare(200);
    if (method != "POST" || path != QStringLiteral("/showChannelInvite"))
        co_return failure(404, QStringLiteral("接口不存在"));
    if (origin.isNull())
        co_return bare(403);
    if (body.isEmpty())
        co_return failure(400, QStringLiteral("请求体为空"));
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return failure(400, QStringLiteral("无效的 JSON 格式"));
    auto showing = showChannelInvite(document.object());
    co_return co_await m_tasks.guard(std::move(showing));
}

QCoro::Task<HttpService::Reply> HttpService::showChannelInvite(QJsonObject body) {
    QString code;
    QString invalid;
    try {
        const auto info = ChannelInviteInfo::fromJson(body);
        if (!isSiteInvitationCode(info.code))
            throw JsonError(QStringLiteral("字段 code 格式错误"));
        code = info.code;
    } catch (const JsonError &e) {
        // The record's reader names the missing or mistyped key; nothing internal.
        invalid = errorText(e);
    } catch (...) {
        invalid = QStringLiteral("未知错误");
    }
    if (code.isEmpty())
        co_return failure(500, kHandlingFailed + invalid);
    InvitationPresenter *presenter = m_presenter;
    const int status = presenter && presenter->bringToFront() ? 200 : 500;
    if (!presenter || !presenter->canPresent())
        co_return failure(500, QStringLiteral("无法显示邀请弹窗：上下文不存在"));

    // Answered once the invitation is on the screen or has failed, and within the time the page waits: what
    // turns up after that is not shown, so the page is never told the opposite of what happened.
    const TaskScope::Life life = m_tasks.life();
    const auto waiting = std::make_shared<bool>(true);
    const quint64 run = m_run;
    InvitationPresenter::StillWanted wanted = [this, life, waiting, run] { return *waiting && life && m_run == run; };
    const std::chrono::milliseconds limit(m_answerTimeoutMs);
    const SharedOutcome outcome = std::make_shared<std::optional<InvitationPresenter::Outcome>>();
    auto presenting = waitAtMost(presentInto(presenter, code, limit, std::move(wanted), outcome), limit + kLateGrace);
    const bool ended = co_await m_tasks.guard(std::move(presenting));
    *waiting = false;
    if (!*outcome)
        co_return failure(500,
                          kHandlingFailed + (ended ? QStringLiteral("未知错误") : QStringLiteral("获取邀请信息超时")));
    if (!(*outcome)->shown)
        co_return failure(500, kHandlingFailed + (*outcome)->failure);
    co_return taken(status);
}

bool HttpService::answerTakesInvitation(int status, const QByteArray &body) {
    if (status != 200 || body.size() > kMaxAnswerBytes)
        return false;
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("success")) == QJsonValue(true);
}

} // namespace kivo
