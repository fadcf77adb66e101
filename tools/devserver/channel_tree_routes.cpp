#include "channel_demo_data.h"
#include "channel_role_store.h"
#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <functional>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

const QString kPreviewId = QStringLiteral("20004");

// A public server nobody of the demo has joined: opened by its path it shows in preview mode until the
// member joins with "KIVO20004" (or its number), which lists it and pushes "channel_exit_preview". It has a
// banner picture (served from `base`), so its column shows the picture under a see-through header.
QJsonObject previewServer(const QString &base) {
    using namespace kivo::dev;
    QJsonObject server = channelServer(
        kPreviewId, "10003", QStringLiteral("柯沃攻略站"), "30031",
        QJsonArray{channelGroup("40031", kPreviewId, QStringLiteral("攻略"),
                                QJsonArray{channelSon("30031", "40031", QStringLiteral("新手指南"), "text",
                                                      QStringLiteral("新手请先看置顶的攻略。")),
                                           channelSon("30032", "40031", QStringLiteral("进阶技巧"), "text")})});
    server.insert("isExist", false);
    server.insert("icon", base + "/gamePicture/1-icon.svg");
    server.insert("background", base + "/gamePicture/1-background.svg");
    return server;
}

std::optional<QJsonObject> channelTreeRoutesFindServer(const QJsonArray &servers, const QString &id) {
    for (const auto &value : servers)
        if (value.toObject().value("id").toString() == id)
            return value.toObject();
    return std::nullopt;
}

// Removes what `matches` picks from the server's groups; the channel to open next, or none.
bool editGroups(QJsonArray &servers, const QString &channelId, const std::function<void(QJsonArray &)> &edit) {
    for (qsizetype i = 0; i < servers.size(); ++i) {
        QJsonObject s = servers.at(i).toObject();
        if (s.value("id").toString() != channelId)
            continue;
        QJsonArray groups = s.value("channelGroups").toArray();
        edit(groups);
        s.insert("channelGroups", groups);
        servers.replace(i, s);
        return true;
    }
    return false;
}

QJsonValue firstChannel(const QJsonArray &servers, const QString &channelId) {
    const auto server = channelTreeRoutesFindServer(servers, channelId);
    if (!server)
        return QJsonValue::Null;
    for (const auto &g : server->value("channelGroups").toArray())
        for (const auto &c : g.toObject().value("channelSons").toArray())
            return c.toObject().value("id");
    return QJsonValue::Null;
}

} // namespace

// A server's page: the server with its tree, a channel's details, the sort, deletions, leaving, and the
// previewed server.
KIVO_DEV_ROUTES(channel_tree) {
    auto servers = kivo::dev::channelServers(context);
    auto &server = context.server;

    context.server.setHandler("GET", "/channel/getChannel/*",
                              context.signedIn([servers, &server](const RecordedRequest &request, const QString &) {
                                  const QString id = request.path.section('/', 3);
                                  if (const auto found = channelTreeRoutesFindServer(*servers, id))
                                      return FakeReply::ok(*found);
                                  if (id == kPreviewId)
                                      return FakeReply::ok(previewServer(server.baseUrl()));
                                  return FakeReply::fail(500, QStringLiteral("服务器不存在"));
                              }));
    // The previewed server grants nothing until the member joins; then it grants what members hold.
    context.server.setHandler(
        "GET", "/channel/getChannelPermissions/" + kPreviewId,
        context.signedIn([servers](const RecordedRequest &, const QString &) {
            const bool joined = channelTreeRoutesFindServer(*servers, kPreviewId).has_value();
            QJsonObject sonPowers;
            for (const auto &g : previewServer({}).value("channelGroups").toArray())
                for (const auto &c : g.toObject().value("channelSons").toArray())
                    sonPowers.insert(c.toObject().value("id").toString(),
                                     QJsonObject{{"create_invite", joined}, {"add_message", joined}});
            const QJsonObject serverPowers{{"create_invite", joined}, {"add_message", joined}, {"edit_channel", false},
                                           {"delete_channel", false}, {"edit_role", false},    {"repeal_invite", false},
                                           {"delete_user", false}};
            return FakeReply::ok(QJsonObject{{"channelPowers", serverPowers}, {"channelSonPowers", sonPowers}});
        }));
    const auto join = context.signedIn([servers, &server](const RecordedRequest &, const QString &) {
        if (!channelTreeRoutesFindServer(*servers, kPreviewId)) {
            QJsonObject joined = previewServer(server.baseUrl());
            joined.insert("isExist", true);
            servers->append(joined);
        }
        server.sendJson(QStringLiteral("channel_exit_preview"), QJsonObject{{"channelId", kPreviewId}});
        return FakeReply::ok(QJsonObject{{"id", kPreviewId},
                                         {"channelSonId", "30031"},
                                         {"defaultChannel", "30031"},
                                         {"name", QStringLiteral("柯沃攻略站")},
                                         {"icon", ""},
                                         {"isJoin", true}});
    });
    context.server.setHandler("POST", "/channelInvite/joinChannel/" + kPreviewId, join);
    context.server.setHandler("POST", "/channelInvite/joinChannel/KIVO" + kPreviewId, join);
    // Its invitation, as the web site hands it over.
    context.server.setHandler("GET", "/channelInvite/getInviteInfo/KIVO" + kPreviewId,
                              context.signedIn([](const RecordedRequest &, const QString &) {
                                  return FakeReply::ok(QJsonObject{{"id", "inv-" + kPreviewId},
                                                                   {"channelId", kPreviewId},
                                                                   {"channelSonId", "30031"},
                                                                   {"code", "KIVO" + kPreviewId},
                                                                   {"userId", "10003"},
                                                                   {"nickname", QStringLiteral("攻略站长")},
                                                                   {"headPortrait", ""},
                                                                   {"channelName", QStringLiteral("柯沃攻略站")},
                                                                   {"channelIcon", ""},
                                                                   {"channelOnlineNum", 5},
                                                                   {"channelNum", 40}});
                              }));

    context.server.setHandler(
        "GET", "/channelSon/getChannelSon/*",
        context.signedIn([servers](const RecordedRequest &request, const QString &) {
            const QString channelId = request.path.section('/', 3, 3);
            const QString sonId = request.path.section('/', 4, 4);
            std::optional<QJsonObject> found = channelTreeRoutesFindServer(*servers, channelId);
            if (!found && channelId == kPreviewId)
                found = previewServer({});
            if (!found)
                return FakeReply::fail(500, QStringLiteral("服务器不存在"));
            for (const auto &g : found->value("channelGroups").toArray())
                for (const auto &c : g.toObject().value("channelSons").toArray()) {
                    const QJsonObject son = c.toObject();
                    if (son.value("id").toString() != sonId)
                        continue;
                    const bool welcome = son.value("name").toString() == QStringLiteral("欢迎");
                    return FakeReply::ok(
                        QJsonObject{{"id", sonId},
                                    {"channelId", channelId},
                                    {"groupId", son.value("groupId")},
                                    {"name", son.value("name")},
                                    {"type", son.value("type")},
                                    {"maxNum", 100},
                                    {"description", welcome ? QJsonValue(QStringLiteral("新成员请先阅读这里的公告"))
                                                            : QJsonValue(QJsonValue::Null)},
                                    {"channelName", found->value("name")},
                                    {"defaultWelcomeChannel", found->value("defaultWelcomeChannel")},
                                    {"isExist", found->value("isExist").toBool()},
                                    {"inviteId", channelId}});
                }
            return FakeReply::fail(500, QStringLiteral("频道不存在"));
        }));

    // The whole group list in its new order; channels keep their records.
    context.server.setHandler("POST", "/channel/channelGroupSort",
                              context.signedIn([servers](const RecordedRequest &request, const QString &) {
                                  const QJsonObject body = request.json().toObject();
                                  const QJsonArray sorted = body.value("channelGroups").toArray();
                                  const bool found = editGroups(*servers, body.value("channelId").toString(),
                                                                [&](QJsonArray &groups) { groups = sorted; });
                                  return found ? FakeReply::ok() : FakeReply::fail(500, QStringLiteral("服务器不存在"));
                              }));
    context.server.setHandler(
        "POST", "/channelSonGroup/deleteGroup",
        context.signedIn([&context, servers](const RecordedRequest &request, const QString &userId) {
            const QJsonObject body = request.json().toObject();
            const QString channelId = body.value("channelId").toString();
            if (auto refused = kivo::dev::refuseWithout(context, channelId, userId, "delete_channel"))
                return *refused;
            const QString groupId = body.value("channelSonGroupId").toString();
            bool removed = false;
            editGroups(*servers, channelId, [&](QJsonArray &groups) {
                for (qsizetype i = 0; i < groups.size(); ++i)
                    if (groups.at(i).toObject().value("id").toString() == groupId) {
                        groups.removeAt(i);
                        removed = true;
                        return;
                    }
            });
            return removed ? FakeReply::ok(firstChannel(*servers, channelId))
                           : FakeReply::fail(500, QStringLiteral("分组不存在"));
        }));
    context.server.setHandler(
        "POST", "/channelSon/deleteChannelSon",
        context.signedIn([&context, servers](const RecordedRequest &request, const QString &userId) {
            const QJsonObject body = request.json().toObject();
            const QString channelId = body.value("channelId").toString();
            if (auto refused = kivo::dev::refuseWithout(context, channelId, userId, "delete_channel"))
                return *refused;
            const QString sonId = body.value("channelSonId").toString();
            bool removed = false;
            editGroups(*servers, channelId, [&](QJsonArray &groups) {
                for (qsizetype i = 0; i < groups.size(); ++i) {
                    QJsonObject g = groups.at(i).toObject();
                    QJsonArray sons = g.value("channelSons").toArray();
                    for (qsizetype j = 0; j < sons.size(); ++j)
                        if (sons.at(j).toObject().value("id").toString() == sonId) {
                            sons.removeAt(j);
                            g.insert("channelSons", sons);
                            groups.replace(i, g);
                            removed = true;
                            return;
                        }
                }
            });
            return removed ? FakeReply::ok(firstChannel(*servers, channelId))
                           : FakeReply::fail(500, QStringLiteral("频道不存在"));
        }));
    // Leaving takes the server off the list; its owner cannot leave.
    context.server.setHandler("POST", "/channel/exitChannel/*",
                              context.signedIn([servers](const RecordedRequest &request, const QString &userId) {
                                  const QString channelId = request.path.section('/', 3);
                                  for (qsizetype i = 0; i < servers->size(); ++i) {
                                      const QJsonObject s = servers->at(i).toObject();
                                      if (s.value("id").toString() != channelId)
                                          continue;
                                      if (s.value("createUser").toString() == userId)
                                          return FakeReply::fail(500, QStringLiteral("服务器所有者不能退出服务器"));
                                      servers->removeAt(i);
                                      return FakeReply::ok();
                                  }
                                  return FakeReply::fail(500, QStringLiteral("服务器不存在"));
                              }));
}
