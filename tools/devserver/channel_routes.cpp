#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

QJsonObject son(const QString &id, const QString &groupId, const QString &name, const QString &type) {
    return {{"id", id}, {"groupId", groupId}, {"name", name}, {"type", type}, {"rtcUsers", QJsonArray{}},
            {"lastMessage", QJsonValue::Null}};
}

QJsonObject group(const QString &id, const QString &channelId, const QString &name, const QJsonArray &sons) {
    return {{"id", id}, {"channelId", channelId}, {"name", name}, {"channelSons", sons}};
}

QJsonObject server(const QString &id, const QString &owner, const QString &name, const QString &defaultChannel,
                   const QJsonArray &groups) {
    return {{"id", id},
            {"createUser", owner},
            {"name", name},
            {"icon", ""},
            {"background", ""},
            {"level", 1},
            {"helpNum", 0},
            {"isShowLevel", false},
            {"defaultChannel", defaultChannel},
            {"defaultWelcomeChannel", defaultChannel},
            {"channelGroups", groups},
            {"isExist", true}};
}

} // namespace

// The member's community servers: every demo member belongs to the same three servers.
KIVO_DEV_ROUTES(channel) {
    const QJsonArray servers{
        server("20001", "10001", QStringLiteral("柯沃开黑官方"), "30001",
               QJsonArray{group("40001", "20001", QStringLiteral("公告"),
                                QJsonArray{son("30001", "40001", QStringLiteral("欢迎"), "text")}),
                          group("40002", "20001", QStringLiteral("闲聊"),
                                QJsonArray{son("30002", "40002", QStringLiteral("大厅"), "text"),
                                           son("30003", "40002", QStringLiteral("开黑语音"), "voice")})}),
        server("20002", "10002", QStringLiteral("我的世界联机"), "30011",
               QJsonArray{group("40011", "20002", QStringLiteral("联机"),
                                QJsonArray{son("30011", "40011", QStringLiteral("找队友"), "text")})}),
        server("20003", "10002", QStringLiteral("🎮 夜猫开黑队"), "30021",
               QJsonArray{group("40021", "20003", QStringLiteral("开黑"),
                                QJsonArray{son("30021", "40021", QStringLiteral("组队"), "text")})}),
    };
    context.server.setHandler("GET", "/channel/getChannelList",
                              context.signedIn([servers](const RecordedRequest &, const QString &) {
                                  return FakeReply::ok(servers);
                              }));
    context.server.setHandler(
        "GET", "/channel/getChannelPermissions/*", context.signedIn([servers](const RecordedRequest &request, const QString &userId) {
            const QString channelId = request.path.section('/', 3);
            for (const auto &value : servers) {
                const auto s = value.toObject();
                if (s.value("id").toString() != channelId)
                    continue;
                // The owner holds every power; other members may invite and write.
                const bool owner = s.value("createUser").toString() == userId;
                QJsonObject serverPowers{{"create_invite", true}, {"edit_channel", owner}, {"delete_channel", owner},
                                         {"edit_role", owner},    {"repeal_invite", owner}, {"delete_user", owner}};
                QJsonObject sonPowers;
                for (const auto &g : s.value("channelGroups").toArray())
                    for (const auto &c : g.toObject().value("channelSons").toArray())
                        sonPowers.insert(c.toObject().value("id").toString(),
                                         QJsonObject{{"create_invite", true}, {"add_message", true}});
                return FakeReply::ok(QJsonObject{{"channelPowers", serverPowers}, {"channelSonPowers", sonPowers}});
            }
            return FakeReply::fail(500, QStringLiteral("服务器不存在"));
        }));
}
