#pragma once

#include "services/user/session_services.h"
#include "utils/task_scope.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <stdexcept>

class QAbstractHttpServer;
class QHttpServerRequest;
class QTcpServer;
class QTcpSocket;

namespace kivo {

class InvitationPresenter;
class SignedInUser;

// The server could not be bound; the text begins "HTTP服务器启动失败: ".
class HttpServerError : public std::runtime_error {
public:
    explicit HttpServerError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The HTTP server on 127.0.0.1 to which the platform's web page posts community-server invitations.
// start() binds it while a user is signed in, stop() closes it; the session drives both.
class HttpService : public QObject, public SessionInvitationServer {
    Q_OBJECT
public:
    // The port the web page knows; only the client itself binds it, tests pass 0.
    static constexpr quint16 kClientPort = 17715;
    // Every request is answered at once and closed, so a connection open this long is idle or stalled.
    static constexpr int kDefaultIdleTimeoutMs = 5000;
    static constexpr int kDefaultMaxConnections = 16;
    // An invitation is answered once it is shown or has failed, within this: the web page gives up after 5 s.
    static constexpr int kDefaultAnswerTimeoutMs = 4000;
    // A request is read only when its head fits in the first and the length it states in the second.
    static constexpr qsizetype kMaxHeadBytes = 16 * 1024;
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;

    HttpService(quint16 port, SignedInUser &user, QObject *parent = nullptr);
    ~HttpService() override;

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;

    bool isRunning() const { return m_tcp != nullptr; }
    // The bound port while running (the chosen one when constructed with port 0).
    quint16 serverPort() const;
    // Where the web page reaches this server: the port it was given, or the one chosen while it runs.
    quint16 handOverPort() const { return m_port != 0 ? m_port : serverPort(); }

    void setAllowedOrigin(const QString &origin) { m_allowedOrigin = origin; }
    const QString &allowedOrigin() const { return m_allowedOrigin; }
    void setPresenter(InvitationPresenter *presenter) { m_presenter = presenter; }
    // Both take effect at the next start.
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }
    void setMaxConnections(int count) { m_maxConnections = count; }
    void setAnswerTimeoutMs(int ms) { m_answerTimeoutMs = ms; }

    struct Reply {
        int status = 200;
        QByteArray body; // empty: no body
    };
    // Everything but the transport: method, path, the request's Origin (null when absent) and body. An
    // invitation is answered after the presenter has shown it or failed to.
    QCoro::Task<Reply> handle(QByteArray method, QString path, QByteArray origin, QByteArray body);

    // The invitation page hands its invitation to whatever answers on the port: only a 200 whose JSON says
    // {"success": true} counts as taken. A longer reply is nothing this server sends and is not read whole.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024;
    static bool answerTakesInvitation(int status, const QByteArray &body);

private:
    void handleRequest(const QHttpServerRequest &request, QTcpSocket *socket);
    QCoro::Task<void> answer(QTcpSocket *socket, QByteArray method, QString path, QByteArray origin, QByteArray body);
    QCoro::Task<Reply> showChannelInvite(QJsonObject body);

    quint16 m_port;
    SignedInUser *m_user;
    InvitationPresenter *m_presenter = nullptr;
    QString m_allowedOrigin;
    int m_idleTimeoutMs = kDefaultIdleTimeoutMs;
    int m_maxConnections = kDefaultMaxConnections;
    int m_answerTimeoutMs = kDefaultAnswerTimeoutMs;
    QAbstractHttpServer *m_server = nullptr;
    QTcpServer *m_tcp = nullptr;
    quint64 m_run = 0; // counts stops: a hand-over of an earlier run is no longer wanted
    TaskScope m_tasks;
};

} // namespace kivo
