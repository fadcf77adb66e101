#include "channel_demo_data.h"
#include "channel_role_store.h"
#include "channel_templates.h"
#include "dev_clock.h"
#include "dev_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <functional>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

using kivo::dev::channelGroup;
using kivo::dev::channelSon;

QJsonObject son(const QString &id, const QString &groupId, const QString &name, const QString &type) {
    return channelSon(id, groupId, name, type);
}

QJsonObject group(const QString &id, const QString &channelId, const QString &name, const QJsonArray &sons) {
    return channelGroup(id, channelId, name, sons);
}

} // namespace

// The member's community servers.
KIVO_DEV_ROUTES(channel) {
    auto state = kivo::dev::channelServers(context);
    context.server.setHandler(
        "GET", "/channel/getChannelList",
        context.signedIn([state](const RecordedRequest &, const QString &) { return FakeReply::ok(*state); }));
    // The member's powers follow its roles in the shared role store; the creator holds every power.
    const QStringList everyPower{"create_invite", "add_message",   "edit_channel", "delete_channel",
                                 "edit_role",     "repeal_invite", "delete_user"};
    auto roles = kivo::dev::channelRoleStore(context);
    auto nextId = std::make_shared<int>(50001);

    context.server.setHandler(
        "GET", "/channel/getChannelPermissions/*",
        context.signedIn([state, roles, everyPower](const RecordedRequest &request, const QString &userId) {
            const QString channelId = request.path.section('/', 3);
            for (const auto &value : *state) {
                const auto s = value.toObject();
                if (s.value("id").toString() != channelId)
                    continue;
                QJsonObject serverPowers;
                for (const auto &power : everyPower)
                    serverPowers.insert(power, roles->holds(channelId, userId, power));
                QJsonObject sonPowers;
                for (const auto &g : s.value("channelGroups").toArray())
                    for (const auto &c : g.toObject().value("channelSons").toArray())
                        sonPowers.insert(c.toObject().value("id").toString(),
                                         QJsonObject{{"create_invite", serverPowers.value("create_invite")},
                                                     {"add_message", serverPowers.value("add_message")}});
                return FakeReply::ok(QJsonObject{{"channelPowers", serverPowers}, {"channelSonPowers", sonPowers}});
            }
            return FakeReply::fail(500, QStringLiteral("服务器不存在"));
        }));

    context.server.setHandler("GET", "/channelSonGroup/getGroupTree/*",
                              context.signedIn([state](const RecordedRequest &request, const QString &) {
                                  const QString channelId = request.path.section('/', 3);
                                  for (const auto &value : *state)
                                      if (value.toObject().value("id").toString() == channelId)
                                          return FakeReply::ok(value.toObject().value("channelGroups"));
                                  return FakeReply::fail(500, QStringLiteral("服务器不存在"));
                              }));

    // Adds a group or a channel to the demo data, so the server's tree shows it on the next read.
    const auto editServer = [state](const QString &channelId, const std::function<void(QJsonArray &)> &edit) {
        for (qsizetype i = 0; i < state->size(); ++i) {
            QJsonObject s = state->at(i).toObject();
            if (s.value("id").toString() != channelId)
                continue;
            QJsonArray groups = s.value("channelGroups").toArray();
            edit(groups);
            s.insert("channelGroups", groups);
            state->replace(i, s);
            return true;
        }
        return false;
    };
    context.server.setHandler("POST", "/channelSonGroup/createGroup",
                              context.signedIn([editServer, nextId](const RecordedRequest &request, const QString &) {
                                  const auto body = request.json().toObject();
                                  const QString channelId = body.value("channelId").toString();
                                  const QString name = body.value("name").toString().trimmed();
                                  if (name.isEmpty())
                                      return FakeReply::fail(500, QStringLiteral("分组名称不能为空"));
                                  const QString id = QString::number((*nextId)++);
                                  const bool found = editServer(channelId, [&](QJsonArray &groups) {
                                      groups.append(group(id, channelId, name, {}));
                                  });
                                  return found ? FakeReply::ok() : FakeReply::fail(500, QStringLiteral("服务器不存在"));
                              }));
    context.server.setHandler("POST", "/channelSonGroup/createChannelSon",
                              context.signedIn([editServer, nextId](const RecordedRequest &request, const QString &) {
                                  const auto body = request.json().toObject();
                                  const QString groupId = body.value("groupId").toString();
                                  const QString name = body.value("name").toString().trimmed();
                                  const QString type = body.value("type").toString();
                                  if (name.isEmpty() || (type != "text" && type != "voice"))
                                      return FakeReply::fail(500, QStringLiteral("频道参数错误"));
                                  bool placed = false;
                                  const QString id = QString::number((*nextId)++);
                                  editServer(body.value("channelId").toString(), [&](QJsonArray &groups) {
                                      for (qsizetype i = 0; i < groups.size(); ++i) {
                                          QJsonObject g = groups.at(i).toObject();
                                          if (g.value("id").toString() != groupId)
                                              continue;
                                          QJsonArray sons = g.value("channelSons").toArray();
                                          sons.append(son(id, groupId, name, type));
                                          g.insert("channelSons", sons);
                                          groups.replace(i, g);
                                          placed = true;
                                      }
                                  });
                                  return placed ? FakeReply::ok() : FakeReply::fail(500, QStringLiteral("分组不存在"));
                              }));

    // Invitations: one code per server, "KIVO" followed by the server id; joining takes a code or a number.
    context.server.setHandler(
        "GET", "/channelInvite/getInviteCode/*", context.signedIn([](const RecordedRequest &request, const QString &) {
            return FakeReply::ok(QJsonObject{{"inviteCode", "KIVO" + request.path.section('/', 3, 3)},
                                             {"expireTime", kivo::dev::serverNow().addDays(7).toString(Qt::ISODate)}});
        }));
    // What an invitation code stands for: "KIVO" followed by a server id, made by its owner.
    context.server.setHandler("GET", "/channelInvite/getInviteInfo/*",
                              context.signedIn([state](const RecordedRequest &request, const QString &) {
                                  const QString code = request.path.section('/', 3);
                                  for (const auto &value : *state) {
                                      const auto s = value.toObject();
                                      const QString id = s.value("id").toString();
                                      if (code != "KIVO" + id)
                                          continue;
                                      return FakeReply::ok(QJsonObject{{"id", "inv-" + id},
                                                                       {"channelId", id},
                                                                       {"channelSonId", s.value("defaultChannel")},
                                                                       {"code", code},
                                                                       {"userId", s.value("createUser")},
                                                                       {"nickname", QStringLiteral("服主")},
                                                                       {"headPortrait", ""},
                                                                       {"channelName", s.value("name")},
                                                                       {"channelIcon", s.value("icon").toString()},
                                                                       {"channelOnlineNum", 3},
                                                                       {"channelNum", 12}});
                                  }
                                  return FakeReply::fail(500, QStringLiteral("邀请码无效或已过期"));
                              }));
    context.server.setHandler("POST", "/channelInvite/joinChannel/*",
                              context.signedIn([state](const RecordedRequest &request, const QString &) {
                                  const QString code = request.path.section('/', 3);
                                  for (const auto &value : *state) {
                                      const auto s = value.toObject();
                                      const QString id = s.value("id").toString();
                                      if (code != "KIVO" + id && code != id)
                                          continue;
                                      return FakeReply::ok(QJsonObject{{"id", id},
                                                                       {"channelSonId", s.value("defaultChannel")},
                                                                       {"defaultChannel", s.value("defaultChannel")},
                                                                       {"name", s.value("name")},
                                                                       {"icon", s.value("icon")},
                                                                       {"isJoin", true}});
                                  }
                                  return FakeReply::fail(500, QStringLiteral("邀请码无效或已过期"));
                              }));

    // A new server from a template, owned by its creator, with the template's groups and channels.
    context.server.setHandler(
        "POST", "/channel/createChannel",
        context.signedIn([state, nextId, &api = context.server](const RecordedRequest &request, const QString &userId) {
            const auto body = request.json().toObject();
            const QString name = body.value("name").toString();
            if (name.isEmpty())
                return FakeReply::fail(500, QStringLiteral("服务器名称不能为空"));
            const QString templateId = body.value("channelTemplateId").toString();
            QJsonObject chosen;
            for (const auto &t : kivo::dev::demoChannelTemplates(api.baseUrl()))
                if (t.toObject().value("id").toString() == templateId)
                    chosen = t.toObject();
            if (chosen.isEmpty())
                return FakeReply::fail(500, QStringLiteral("模板不存在"));
            const QString id = QString::number((*nextId)++);
            QJsonArray groups;
            QString first;
            for (const auto &g : chosen.value("channelTemplateGroups").toArray()) {
                const QString groupId = QString::number((*nextId)++);
                QJsonArray sons;
                for (const auto &c : g.toObject().value("channelTemplateSons").toArray()) {
                    const QString sonId = QString::number((*nextId)++);
                    const QString type = c.toObject().value("type").toString();
                    if (first.isEmpty() && type == QLatin1String("text"))
                        first = sonId;
                    sons.append(son(sonId, groupId, c.toObject().value("name").toString(), type));
                }
                groups.append(group(groupId, id, g.toObject().value("name").toString(), sons));
            }
            QJsonObject created = kivo::dev::channelServer(id, userId, name, first, groups);
            created.insert("icon", body.value("icon").toString());
            state->append(created);
            return FakeReply::ok();
        }));
}
