#include "api/game/node_local_api.h"

#include "utils/reply_wait.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>
#include <stdexcept>

namespace kivo {

QString NodeLocalApi::networkPath(const QString &nwid) {
    return QStringLiteral("/network/") + QString::fromLatin1(QUrl::toPercentEncoding(nwid));
}

QCoro::Task<NodeReply> NodeLocalApi::getStatus(int port, QString token) {
    return send("GET", port, std::move(token), QStringLiteral("/status"));
}

QCoro::Task<NodeReply> NodeLocalApi::getNetworks(int port, QString token) {
    return send("GET", port, std::move(token), QStringLiteral("/network"));
}

QCoro::Task<NodeReply> NodeLocalApi::joinNetwork(int port, QString token, QString nwid) {
    return send("POST", port, std::move(token), networkPath(nwid));
}

QCoro::Task<NodeReply> NodeLocalApi::leaveNetwork(int port, QString token, QString nwid) {
    return send("DELETE", port, std::move(token), networkPath(nwid));
}

QCoro::Task<NodeReply> NodeLocalApi::getPeers(int port, QString token) {
    return send("GET", port, std::move(token), QStringLiteral("/peer"));
}

QCoro::Task<NodeReply> NodeLocalApi::send(QByteArray verb, int port, QString token, QString path) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(path, QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setRawHeader("X-ZT1-Auth", token.toUtf8());
    request.setTransferTimeout(kTransferTimeoutMs);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_network.sendCustomRequest(request, verb),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    ReplyWait waiting(reply.get());
    co_await waiting;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isNull())
        throw std::runtime_error(reply->errorString().toStdString());
    co_return NodeReply{status.toInt(), reply->readAll()};
}

} // namespace kivo
