#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrlQuery>
#include <memory>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

namespace kivo::test {

// An API request the development server took: its number, method and path below /api.
struct DevRequest {
    qint64 seq = 0;
    QString method;
    QString path;

    bool isLoad() const { return method == QLatin1String("GET"); }
    QString describe() const { return method + QLatin1Char(' ') + path; }
};

struct DevRequests {
    bool ok = false;
    qint64 last = 0; // the number of the latest request the server took
    QList<DevRequest> requests;
};

// The API requests the development server at `origin` took after the one numbered `after` (0: all it keeps).
inline QCoro::Task<DevRequests> devRequestsAfter(QString origin, qint64 after) {
    QNetworkAccessManager network;
    QUrl url(origin + QStringLiteral("/dev/requests"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("after"), QString::number(after));
    url.setQuery(query);
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    co_await reply.get();
    DevRequests log;
    const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
    const QJsonObject body = envelope.value(QStringLiteral("body")).toObject();
    if (reply->error() != QNetworkReply::NoError || !body.contains(QStringLiteral("last")))
        co_return log;
    log.ok = true;
    log.last = body.value(QStringLiteral("last")).toInteger();
    for (const QJsonValue &entry : body.value(QStringLiteral("requests")).toArray()) {
        const QJsonObject o = entry.toObject();
        DevRequest request;
        request.seq = o.value(QStringLiteral("seq")).toInteger();
        request.method = o.value(QStringLiteral("method")).toString();
        request.path = o.value(QStringLiteral("path")).toString();
        log.requests.append(request);
    }
    co_return log;
}

} // namespace kivo::test
