#include "services/local/http_service_impl.h"

#include "build_settings.h"
#include "models/channel/channel_invite_info.h"
#include "services/api_exception.h"
#include "services/navigator.h"
#include "services/local/invitation_presenter.h"
#include "services/local/signed_in_user.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtDebug>
#include <functional>

namespace kivo {

namespace {

using Handler = std::function<HttpServiceImpl::Reply(const QHttpServerRequest &)>;

// Serves every method and path with one handler and writes the reply headers itself.
class InvitationHttpServer : public QAbstractHttpServer {
public:
    InvitationHttpServer(Handler handler, QByteArray origin, QObject *parent)
        : QAbstractHttpServer(parent), m_handler(std::move(handler)), m_origin(std::move(origin)) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
        const auto reply = m_handler(request);
        {
            auto responder = makeResponder(request, socket);
            responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
            responder.writeHeader("Access-Control-Allow-Origin", m_origin);
            responder.writeHeader("Access-Control-Allow-Methods", "*");
            responder.writeHeader("Access-Control-Allow-Headers", "*");
            responder.writeHeader("Access-Control-Allow-Credentials", "true");
            responder.writeHeader("Access-Control-Max-Age", "86400");
            responder.writeHeader("Content-Type", "application/json; charset=UTF-8");
            responder.writeHeader("Connection", "close");
            responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            responder.writeBody(reply.body);
        }
        socket->disconnectFromHost();
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    Handler m_handler;
    QByteArray m_origin;
};

QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name) {
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    }
    return {};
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

HttpServiceImpl::Reply failure(int status, const QString &message) { return {status, jsonBody(false, message)}; }

} // namespace

HttpServiceImpl::HttpServiceImpl(SignedInUser &user, QObject *parent)
    : QObject(parent), m_user(&user),
      m_allowedOrigin(QString::fromUtf8(build::kSiteOrigin)) {}

// bind() makes the server the owner of its QTcpServer.
HttpServiceImpl::~HttpServiceImpl() { delete m_server; }

quint16 HttpServiceImpl::serverPort() const { return m_tcp ? m_tcp->serverPort() : 0; }

QCoro::Task<void> HttpServiceImpl::start() {
    if (m_tcp)
        co_return;
    if (!co_await m_user->isLoggedIn())
        co_return;
    if (m_tcp) // another start finished while this one waited
        co_return;
    auto *tcp = new QTcpServer;
    if (!tcp->listen(QHostAddress::LocalHost, m_port)) {
        const QString cause = tcp->errorString();
        delete tcp;
        throw HttpServerError(QStringLiteral("HTTP服务器启动失败: ") + cause);
    }
    auto *server = new InvitationHttpServer(
        [this](const QHttpServerRequest &request) {
            return handle(methodName(request.method()), request.url().path(), headerValue(request, "Origin"),
                          request.body());
        },
        m_allowedOrigin.toUtf8(), nullptr);
    server->bind(tcp);
    m_tcp = tcp;
    m_server = server;
}

QCoro::Task<void> HttpServiceImpl::stop() {
    if (!m_tcp)
        co_return;
    m_tcp->close();
    // Deleted later: a request being answered may still be on the stack.
    m_server->deleteLater();
    m_server = nullptr;
    m_tcp = nullptr;
    qDebug().noquote() << QStringLiteral("HTTP服务器已停止");
}

HttpServiceImpl::Reply HttpServiceImpl::handle(const QByteArray &method, const QString &path,
                                               const QByteArray &origin, const QByteArray &body) {
    // Only the platform's web site may drive the client; a POST must say it comes from there.
    if (!origin.isNull() && origin != m_allowedOrigin.toUtf8())
        return {403, {}};
    try {
        if (method == "OPTIONS")
            return {200, {}};
        if (method == "POST" && path == QStringLiteral("/showChannelInvite")) {
            if (origin.isNull())
                return {403, {}};
            if (body.isEmpty())
                return failure(400, QStringLiteral("请求体为空"));
            QJsonParseError error{};
            const auto document = QJsonDocument::fromJson(body, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return failure(400, QStringLiteral("无效的 JSON 格式"));
            return showChannelInvite(document.object());
        }
        return failure(404, QStringLiteral("接口不存在"));
    } catch (...) {
        return failure(500, QStringLiteral("服务器内部错误: 未知错误"));
    }
}

HttpServiceImpl::Reply HttpServiceImpl::showChannelInvite(const QJsonObject &body) {
    try {
        const auto info = ChannelInviteInfo::fromJson(body);
        const int status = m_presenter && m_presenter->bringToFront() ? 200 : 500;
        auto *navigator = Navigator::current();
        if (!m_presenter || !navigator || !navigator->hasContext())
            return failure(500, QStringLiteral("无法显示邀请弹窗：上下文不存在"));
        if (const auto defaultChannel = m_presenter->knownServerDefaultChannel(info.channelId))
            m_presenter->openServer(QStringLiteral("/channel/") + info.channelId + QLatin1Char('/') + *defaultChannel);
        else
            m_presenter->showInvitation(info);
        return {status, jsonBody(true)};
    } catch (const JsonError &e) {
        // The record's reader names the missing or mistyped key; nothing internal.
        return failure(500, QStringLiteral("处理请求失败: ") + errorText(e));
    } catch (...) {
        return failure(500, QStringLiteral("处理请求失败: 未知错误"));
    }
}

} // namespace kivo
