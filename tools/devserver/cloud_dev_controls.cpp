#include "cloud_consoles.h"
#include "cloud_route_support.h"
#include "cloud_server_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {
// The reply of a control: how many open consoles it reached.
FakeReply controlReply(int consoles) {
    if (consoles < 0)
        return FakeReply::fail(404, QStringLiteral("服务器没有控制台"));
    return FakeReply::ok(QJsonObject{{"consoles", consoles}});
}
} // namespace

// Development controls of the consoles, like "/dev/payOrder": no sign-in, the body names the server.
//   POST /dev/closeServerConsole {"serverId", "code"?, "reason"?}  the daemon closes its consoles
//   POST /dev/sendMalformedConsoleFrame {"serverId"}               a frame that is no JSON object
//   POST /dev/announceConsoleTokenExpiry {"serverId"}              "token expiring" now
//   POST /dev/sendConsoleOutput {"serverId", "text"}              a console line as a game server prints it
//   POST /dev/listBulkServers {"count", "bytesEach"?, "consoles"?}  the demo user's list grows by that many
//                                                                   records of about that size (0: none); with
//                                                                   "consoles" true their tickets are granted, for
//                                                                   an address that closes each connection
//   GET  /dev/consoleTickets                                       how many console tickets were asked for
void installCloudDevControls(CloudRouteContext &cloud) {
    auto &server = cloud.dev.server;
    auto tickets = std::make_shared<qint64>(0);
    QObject::connect(&server, &test::FakeApiServer::requestReceived, &server,
                     [tickets](const RecordedRequest &request) {
                         if (request.path.startsWith(QLatin1String("/servers/getWebsocket/")))
                             ++*tickets;
                     });
    server.setHandler("GET", "/dev/consoleTickets", [tickets](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{"asked", *tickets}});
    });
    server.setHandler("POST", "/dev/closeServerConsole", [&cloud](const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const int code = body.value("code").toInt(1000);
        if (code < 1000 || code > 4999)
            return FakeReply::fail(400, QStringLiteral("关闭码无效"));
        return controlReply(
            cloud.consoles.closeConsoles(bodyServerId(body), quint16(code), body.value("reason").toString()));
    });
    server.setHandler("POST", "/dev/sendMalformedConsoleFrame", [&cloud](const RecordedRequest &request) {
        return controlReply(cloud.consoles.sendMalformedFrame(bodyServerId(request.json().toObject())));
    });
    server.setHandler("POST", "/dev/sendConsoleOutput", [&cloud](const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        return controlReply(cloud.consoles.sendOutput(bodyServerId(body), body.value("text").toString()));
    });
    server.setHandler("POST", "/dev/listBulkServers", [&cloud](const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const int count = body.value("count").toInt();
        const int bytesEach = body.value("bytesEach").toInt(0);
        if (count < 0 || count > 1'000'000 || bytesEach < 0 || bytesEach > 100'000)
            return FakeReply::fail(400, QStringLiteral("数量无效"));
        QJsonArray list;
        cloud.store.bulkIds.clear();
        cloud.store.bulkConsoles = body.value("consoles").toBool(false);
        for (int i = 0; i < count; ++i) {
            cloud.store.bulkIds.insert(QStringLiteral("bulk-%1").arg(i));
            QJsonObject record{{"id", QStringLiteral("bulk-%1").arg(i)},
                               {"name", QStringLiteral("批量服务器 %1").arg(i)},
                               {"state", "normal"},
                               {"expireDay", 30},
                               {"addrPort", QStringLiteral("127.0.0.%1:%2").arg(2 + i % 200).arg(20000 + i % 40000)},
                               {"cpu", 200},
                               {"memory", 4096},
                               {"disk", 20480}};
            const int room = bytesEach - int(QJsonDocument(record).toJson(QJsonDocument::Compact).size());
            if (room > 20)
                record.insert("remark", QString(room - 12, QLatin1Char('x')));
            list.append(record);
        }
        cloud.store.bulkListed = list;
        return FakeReply::ok(QJsonObject{{"listed", count}});
    });
    server.setHandler("POST", "/dev/announceConsoleTokenExpiry", [&cloud](const RecordedRequest &request) {
        return controlReply(cloud.consoles.announceTokenExpiry(bodyServerId(request.json().toObject())));
    });
}

} // namespace kivo::dev::cloud
