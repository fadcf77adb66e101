#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <memory>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

namespace kivo::test {

// Asks the development server at `origin` to fail the next request to `path` once; its status.
inline QCoro::Task<int> failNext(QString origin, QString path) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(origin + QStringLiteral("/dev/failNext")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject body{{"path", path}};
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    co_await reply.get();
    co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace kivo::test
