#include "channel_demo_data.h"
#include "dev_clock.h"
#include "dev_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

// Sending a server's invitation to a friend's conversation: the server writes its card into the conversation, as
// the platform does.
KIVO_DEV_ROUTES(channel_invite_send) {
    kivo::dev::DevContext *ctx = &context;
    context.server.setHandler(
        "POST", "/channelInvite/sendInvite",
        context.signedIn([ctx](const RecordedRequest &request, const QString &userId) {
            const QJsonObject body = request.json().toObject();
            const QString channelId = body.value("channelId").toString();
            const QString sessionId = body.value("sessionId").toString();
            if (channelId.isEmpty() || sessionId.isEmpty())
                return FakeReply::fail(500, QStringLiteral("邀请参数不完整"));
            QJsonObject server;
            for (const QJsonValue &value : *kivo::dev::channelServers(*ctx))
                if (value.toObject().value("id").toString() == channelId)
                    server = value.toObject();
            if (server.isEmpty())
                return FakeReply::fail(500, QStringLiteral("服务器不存在"));
            // The code the server's own invitation link carries, valid for a week.
            const QJsonObject card{{"channelIcon", server.value("icon").toString()},
                                   {"channelName", server.value("name").toString()},
                                   {"channelUserNum", 12},
                                   {"isJoin", false},
                                   {"inviteCode", "KIVO" + channelId},
                                   {"expireTime", kivo::dev::serverNow().addDays(7).toString(Qt::ISODate)}};
            const QString content = QString::fromUtf8(QJsonDocument(card).toJson(QJsonDocument::Compact));
            if (!ctx->postToConversation ||
                !ctx->postToConversation(userId, sessionId, QStringLiteral("channel_invite"), content))
                return FakeReply::fail(500, QStringLiteral("会话不存在"));
            return FakeReply::ok();
        }));
}
