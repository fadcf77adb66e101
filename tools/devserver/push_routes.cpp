#include "dev_context.h"

#include <QJsonObject>

#include <memory>
#include <optional>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

// A development tool: POST /dev/push {"type", "body"} sends that frame to every connected client,
// so pushes can be tried by hand (curl) before the areas that send them exist.
KIVO_DEV_ROUTES(push) {
    auto &server = context.server;
    context.server.setHandler("POST", "/dev/push", [&server](const RecordedRequest &request) {
        const auto frame = request.json().toObject();
        const auto type = frame.value("type");
        if (!type.isString() || type.toString().isEmpty())
            return FakeReply::fail(400, QStringLiteral("type 必须是非空文本"));
        const auto body = frame.value("body");
        if (!body.isUndefined() && !body.isNull() && !body.isObject())
            return FakeReply::fail(400, QStringLiteral("body 必须是对象"));
        const int clients = server.webSocketCount();
        server.sendJson(type.toString(), body.isObject() ? body : QJsonValue(QJsonObject()));
        return FakeReply::ok(QJsonObject{{"clients", clients}});
    });

    // POST /dev/forgetSessions: the server forgets every signed-in token and drops the WebSocket connections,
    // as a real session expiry does: the next request answers 401 and a reconnect's handshake is refused.
    auto &ctx = context;
    context.server.setHandler("POST", "/dev/forgetSessions", [&ctx](const RecordedRequest &) {
        const qsizetype forgotten = ctx.tokens.size();
        ctx.tokens.clear();
        ctx.server.closeWebSockets(1001);
        return FakeReply::ok(QJsonObject{{"forgotten", forgotten}});
    });

    // POST /dev/failNext (body {"path"}, e.g. "/channelInvite/getInviteList"): the next request to that path
    // answers 500 "服务器繁忙" once, as a server having a bad moment does; later requests are served as usual.
    auto failing = std::make_shared<QStringList>();
    context.server.setInterceptor([failing](const RecordedRequest &request) -> std::optional<FakeReply> {
        if (!failing->removeOne(request.path))
            return std::nullopt;
        return FakeReply::fail(500, QStringLiteral("服务器繁忙"));
    });
    context.server.setHandler("POST", "/dev/failNext", [failing](const RecordedRequest &request) {
        const QJsonValue path = request.json().toObject().value("path");
        if (!path.isString() || !path.toString().startsWith('/'))
            return FakeReply::fail(400, QStringLiteral("path 必须是以 / 开头的文本"));
        failing->append(path.toString());
        return FakeReply::ok();
    });
}
