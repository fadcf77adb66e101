#pragma once

#include "fake_api_server.h"
#include "generous_waits.h"

#include "services/api_service.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace kivo::test {

// Counts the replies the client has received per path, so a test can wait for a late one without sleeping. The
// client's caller resumes inside the same signal, so once a reply is counted, what it caused has happened.
class ReplyCounter : public QObject {
public:
    explicit ReplyCounter(QNetworkAccessManager &network) {
        connect(&network, &QNetworkAccessManager::finished, this,
                [this](QNetworkReply *reply) { counts[reply->url().path().section(QStringLiteral("/api"), 1)]++; });
    }
    QHash<QString, int> counts;
};

// The path the probe below asks for; the server records it like any other request.
inline const QString kProbePath = QStringLiteral("/test/probe");

// Sends a request of the test's own through the client's network and waits for its answer. The probe leaves from
// the event loop, after the events and zero timers already queued, and the client sends its requests in the order
// they were made: one it had made before has reached `server` by then. A test that checks an action sent nothing
// needs no fixed wait.
[[nodiscard]] inline bool earlierRequestsArrived(ApiService &api, FakeApiServer &server) {
    server.setReply(QStringLiteral("GET"), kProbePath, FakeReply::ok());
    std::unique_ptr<QNetworkReply> reply;
    const QUrl url(server.baseUrl() + kProbePath);
    QObject sender; // ends the timer with this call
    QTimer::singleShot(0, &sender, [&reply, &api, url] { reply.reset(api.network().get(QNetworkRequest(url))); });
    return QTest::qWaitFor([&reply] { return reply && reply->isFinished(); }, kWaitBoundMs) &&
           reply->error() == QNetworkReply::NoError;
}

} // namespace kivo::test
