#include "cloud_route_support.h"

#include <QJsonArray>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {
constexpr int kMaxNoteLength = 100;

PortRecord *portOf(RentedServer &server, const QJsonValue &networkId) {
    if (!networkId.isDouble())
        return nullptr;
    for (PortRecord &port : server.ports)
        if (port.id == networkId.toDouble())
            return &port;
    return nullptr;
}
} // namespace

// The server's network allocations: the list with the primary one marked, choosing the primary, notes.
void installPortRoutes(CloudRouteContext &cloud) {
    setPathServerHandler(cloud, "GET", "/servers/getNetWorks/", 1,
                         [](const RecordedRequest &, RentedServer &rented, const QStringList &) {
                             QJsonArray list;
                             for (const PortRecord &port : rented.ports)
                                 list.append(portJson(rented, port));
                             return FakeReply::ok(list);
                         });

    cloud.dev.server.setHandler("POST", "/servers/netWorks/primary",
                                bodyServerHandler(cloud, [](const RecordedRequest &request, RentedServer &rented) {
                                    const PortRecord *port = portOf(rented, request.json()["networkId"]);
                                    if (!port)
                                        return refused(QStringLiteral("端口不存在"));
                                    rented.primaryPortId = port->id;
                                    return FakeReply::ok();
                                }));

    cloud.dev.server.setHandler("POST", "/servers/netWorks/setNote",
                                bodyServerHandler(cloud, [](const RecordedRequest &request, RentedServer &rented) {
                                    const QJsonObject body = request.json().toObject();
                                    PortRecord *port = portOf(rented, body.value("networkId"));
                                    if (!port)
                                        return refused(QStringLiteral("端口不存在"));
                                    const QJsonValue notes = body.value("notes");
                                    if (!notes.isString())
                                        return refused(QStringLiteral("备注必须是文本"));
                                    // Addresses are kept out of notes, which other members of the server may see.
                                    if (notes.toString().contains(QStringLiteral("://")))
                                        return refused(QStringLiteral("备注不能包含网址"));
                                    if (notes.toString().size() > kMaxNoteLength)
                                        return refused(QStringLiteral("备注不能超过%1个字符").arg(kMaxNoteLength));
                                    port->notes = notes.toString();
                                    return FakeReply::ok();
                                }));
}

} // namespace kivo::dev::cloud
