#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>

#include <deque>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

// Enough for every request of a screen and the dialogs it opens; the oldest go first (the server runs for days).
constexpr qsizetype kRequestLogSize = 5000;

struct LoggedRequest {
    qint64 seq;
    QString method;
    QString path;
};

struct RequestLog {
    std::deque<LoggedRequest> entries;
    qint64 last = 0;
};

} // namespace

// GET /dev/requests?after=<n>: the API requests the server took after the one numbered n, oldest first, as
// {"last", "requests": [{"seq", "method", "path"}]} with paths below /api. A tool tells from it what a screen
// asked for when it opened, and whether anything was written while it showed a failure.
KIVO_DEV_ROUTES(requestLog) {
    auto log = std::make_shared<RequestLog>();
    QObject::connect(&context.server, &kivo::test::FakeApiServer::requestReceived, &context.server,
                     [log](const RecordedRequest &request) {
                         if (!request.fullPath.startsWith(QLatin1String("/api/")))
                             return;
                         log->entries.push_back({++log->last, request.method, request.path});
                         if (qsizetype(log->entries.size()) > kRequestLogSize)
                             log->entries.pop_front();
                     });
    context.server.setHandler("GET", "/dev/requests", [log](const RecordedRequest &request) {
        bool ok = false;
        const qint64 after = request.query.queryItemValue(QStringLiteral("after")).toLongLong(&ok);
        if (!request.query.hasQueryItem(QStringLiteral("after")))
            ok = true;
        if (!ok || after < 0)
            return FakeReply::fail(400, QStringLiteral("after 必须是非负整数"));
        QJsonArray requests;
        for (const LoggedRequest &entry : log->entries)
            if (entry.seq > after)
                requests.append(QJsonObject{{"seq", entry.seq}, {"method", entry.method}, {"path", entry.path}});
        return FakeReply::ok(QJsonObject{{"last", log->last}, {"requests", requests}});
    });
}
