#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

QJsonObject demoServer(const QString &id, const QString &name, const QString &defaultChannel) {
    return {{"id", id},       {"createUser", "10001"},         {"name", name},      {"level", 1},
            {"helpNum", 0},   {"defaultChannel", defaultChannel}, {"isExist", true}};
}

} // namespace

// The member's servers in the side menu; every signed-in demo user is in the same three.
KIVO_DEV_ROUTES(channel) {
    const QJsonArray servers{demoServer("30001", QStringLiteral("柯沃官方"), "31001"),
                             demoServer("30002", QStringLiteral("方块世界同好会"), "32001"),
                             demoServer("30003", QStringLiteral("🎮 夜猫开黑队"), "33001")};
    context.server.setHandler("GET", "/channel/getChannelList",
                              context.signedIn([servers](const RecordedRequest &, const QString &) {
                                  return FakeReply::ok(servers);
                              }));
}
