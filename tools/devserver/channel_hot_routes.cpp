#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

QString introduction(const QString &text) { return QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(text); }

QJsonObject badge(const QString &base, const QString &kind, const QString &title, const QString &about) {
    return {{"createTime", "2026-03-01T08:00:00"},
            {"title", title},
            {"link", base + "/badgePicture/" + kind + ".svg"},
            {"introduction", about}};
}

// Recommended servers: one card colour, gradients of two and three colours, an eight-digit colour with
// its own alpha, and one server that names no channel to open.
QJsonArray hotChannels(const QString &base) {
    const auto picture = [&base](const char *name) { return base + "/gamePicture/" + name + ".svg"; };
    return {
        QJsonObject{{"channelId", "20001"},
                    {"name", QStringLiteral("柯沃开黑官方")},
                    {"icon", picture("2-icon")},
                    {"background", picture("2-background")},
                    {"level", 5},
                    {"defaultChannel", "30001"},
                    {"backgroundColor", QJsonArray{"#2B2F8C", "#5865F2"}},
                    {"backgroundFontColor", "#FFFFFF"},
                    {"inviteId", "20001"},
                    {"tag", QStringLiteral("官方")},
                    {"introduce", introduction(QStringLiteral("官方公告、活动和开黑大厅，新人先来这里报到。"))},
                    {"channelBadges",
                     QJsonArray{badge(base, "b-early", QStringLiteral("元老"), QStringLiteral("最早入驻的服务器")),
                                badge(base, "b-host", QStringLiteral("官方认证"), QStringLiteral("平台官方运营"))}},
                    {"channelUserNum", 12850},
                    {"channelOnlineUserNum", 1324}},
        QJsonObject{{"channelId", "20004"},
                    {"name", QStringLiteral("柯沃攻略站")},
                    {"icon", picture("1-icon")},
                    {"background", picture("1-background")},
                    {"level", 3},
                    {"defaultChannel", "30031"},
                    {"backgroundColor", "#1E6B38"},
                    {"backgroundFontColor", "E8F5E9"},
                    {"inviteId", "20004"},
                    {"tag", QStringLiteral("攻略")},
                    {"introduce", introduction(QStringLiteral("方块世界建造与生存攻略，每周更新。"))},
                    {"channelUserNum", 3021},
                    {"channelOnlineUserNum", 210}},
        QJsonObject{{"channelId", "20003"},
                    {"name", QStringLiteral("🎮 夜猫开黑队")},
                    {"background", picture("3-background")},
                    {"defaultChannel", "30021"},
                    {"backgroundColor", "#3A1C71, #D76D77, #FFAF7B"},
                    {"backgroundFontColor", "#FFFFFF"},
                    {"tag", QStringLiteral("夜猫")},
                    {"introduce", introduction(QStringLiteral("深夜开黑，不见不散。"))},
                    {"channelBadges",
                     QJsonArray{badge(base, "b-night", QStringLiteral("夜猫子"), QStringLiteral("凌晨最活跃"))}},
                    {"channelUserNum", 486},
                    {"channelOnlineUserNum", 57}},
        QJsonObject{{"channelId", "29001"},
                    {"name", QStringLiteral("星海突击战队")},
                    {"icon", picture("2-icon")},
                    {"level", 2},
                    {"backgroundColor", QJsonArray{"#805865F2"}},
                    {"backgroundFontColor", "#CC000000"},
                    {"tag", QStringLiteral("招募")},
                    {"introduce", QStringLiteral("正在筹备中")},
                    {"channelUserNum", 64},
                    {"channelOnlineUserNum", 8}},
    };
}

} // namespace

// The recommended servers page's list, filtered by name or tag.
KIVO_DEV_ROUTES(channel_hot) {
    auto &server = context.server;
    server.setHandler("GET", "/channelHot/getChannelHostList",
                      context.signedIn([&server](const RecordedRequest &request, const QString &) {
                          const QString keyword = request.query.queryItemValue("keyword").trimmed();
                          QJsonArray list;
                          for (const QJsonValue &value : hotChannels(server.baseUrl())) {
                              const QJsonObject channel = value.toObject();
                              if (keyword.isEmpty() ||
                                  channel.value("name").toString().contains(keyword, Qt::CaseInsensitive) ||
                                  channel.value("tag").toString().contains(keyword, Qt::CaseInsensitive))
                                  list.append(channel);
                          }
                          return FakeReply::ok(list);
                      }));
}
