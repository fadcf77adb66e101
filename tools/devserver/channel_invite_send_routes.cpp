#include "dev_context.h"

#include <QJsonObject>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

// Sending a server's invitation to a friend's conversation.
KIVO_DEV_ROUTES(channel_invite_send) {
    context.server.setHandler(
        "POST", "/channelInvite/sendInvite", context.signedIn([](const RecordedRequest &request, const QString &) {
            const QJsonObject body = request.json().toObject();
            if (body.value("channelId").toString().isEmpty() || body.value("sessionId").toString().isEmpty())
                return FakeReply::fail(500, QStringLiteral("邀请参数不完整"));
            return FakeReply::ok();
        }));
}
