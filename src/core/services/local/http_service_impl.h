#pragma once

#include "services/local/http_service_interface.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>

class QAbstractHttpServer;
class QTcpServer;

namespace kivo {

class InvitationPresenter;
class SignedInUser;

// The server could not be bound; the text begins "HTTP服务器启动失败: ".
class HttpServerError : public std::runtime_error {
public:
    explicit HttpServerError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The HTTP server on 127.0.0.1 to which the platform's web page posts community-server invitations.
class HttpServiceImpl : public QObject, public HttpServiceInterface {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 17715;

    explicit HttpServiceImpl(SignedInUser &user, QObject *parent = nullptr);
    ~HttpServiceImpl() override;

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;

    bool isRunning() const { return m_tcp != nullptr; }
    // The bound port while running (useful when tests ask for port 0).
    quint16 serverPort() const;

    void setPort(quint16 port) { m_port = port; }
    void setAllowedOrigin(const QString &origin) { m_allowedOrigin = origin; }
    const QString &allowedOrigin() const { return m_allowedOrigin; }
    void setPresenter(InvitationPresenter *presenter) { m_presenter = presenter; }
    void setSignedInUser(SignedInUser *user) { m_user = user; }

    struct Reply {
        int status = 200;
        QByteArray body; // empty: no body
    };
    // Everything but the transport: method, path, the request's Origin (null when absent) and body.
    Reply handle(const QByteArray &method, const QString &path, const QByteArray &origin, const QByteArray &body);

private:
    Reply showChannelInvite(const QJsonObject &body);

    SignedInUser *m_user;
    InvitationPresenter *m_presenter = nullptr;
    quint16 m_port = kDefaultPort;
    QString m_allowedOrigin;
    QAbstractHttpServer *m_server = nullptr;
    QTcpServer *m_tcp = nullptr;
};

} // namespace kivo
