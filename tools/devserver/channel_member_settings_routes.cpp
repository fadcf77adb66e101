#include "channel_demo_data.h"
#include "channel_role_store.h"
#include "dev_clock.h"
#include "dev_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QUrlQuery>
#include <functional>
#include <memory>

using kivo::dev::ChannelRoleStore;
using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

struct ChannelMemberSettingsRoutesMember {
    QString id; // the membership
    QJsonObject user;
    QDateTime joined;
    QDateTime active; // invalid: never active
};

struct Invite {
    QJsonObject record; // without expireTime, which is kept apart
    QDateTime expires;
    int invitees = 0;
};

struct ServerState {
    QList<ChannelMemberSettingsRoutesMember> members;
    QList<Invite> invites;
};

QString iso(const QDateTime &time) { return time.toUTC().toString(Qt::ISODateWithMs); }

QJsonArray roleList(ChannelRoleStore &roles, const QString &channelId,
                    const ChannelMemberSettingsRoutesMember &member) {
    QJsonArray held;
    for (const QString &roleId : roles.heldBy(channelId, member.user.value("id").toString()))
        if (const auto role = roles.role(channelId, roleId))
            held.append(QJsonObject{{"id", member.id + "-" + roleId},
                                    {"channelUserId", member.id},
                                    {"roleId", roleId},
                                    {"channelRole", kivo::dev::channelRoleJson(*role)}});
    return held;
}

QJsonObject memberJson(ChannelRoleStore &roles, const QString &channelId,
                       const ChannelMemberSettingsRoutesMember &member, bool online) {
    return {{"id", member.id},
            {"channelId", channelId},
            {"userId", member.user.value("id")},
            {"activeTime", member.active.isValid() ? QJsonValue(iso(member.active)) : QJsonValue(QJsonValue::Null)},
            {"createTime", iso(member.joined)},
            {"user", QJsonObject{{"id", member.user.value("id")},
                                 {"nickname", member.user.value("nickname")},
                                 {"nicknameCode", member.user.value("nicknameCode")},
                                 {"headPortrait", member.user.value("headPortrait").toString()},
                                 {"online", online}}},
            {"channelUserRoles", roleList(roles, channelId, member)}};
}

// The demo accounts, then made-up members (their roles live in the role store: every few hold
// several, some were never active).
ServerState makeState(kivo::dev::DevContext &context, const QString &channelId, const QString &owner) {
    ServerState state;
    const QDateTime now = kivo::dev::serverNow();
    for (auto it = context.users.cbegin(); it != context.users.cend(); ++it)
        state.members.append({"ms-" + channelId + "-" + it.key(), *it, now.addDays(-90), now.addSecs(-120)});
    for (int i = 1; i <= 45; ++i) {
        const QString id = QString::number(19000 + i);
        state.members.append({"ms-" + channelId + "-" + id,
                              QJsonObject{{"id", id},
                                          {"nickname", QStringLiteral("开黑伙伴%1").arg(i)},
                                          {"nicknameCode", QString::number(1000 + i)},
                                          {"headPortrait", ""}},
                              now.addDays(-i * 2).addSecs(-i * 600),
                              i % 5 == 0 ? QDateTime() : now.addSecs(-i * 3'700)});
    }

    const QStringList sons{QStringLiteral("大厅"), QStringLiteral("开黑语音"), QStringLiteral("欢迎")};
    // An owner who is no demo account has no user record here: a listed member stands in, so every link names
    // a creator.
    const QJsonObject creator = context.users.value(owner, state.members.constFirst().user);
    for (int i = 1; i <= 26; ++i) {
        const QJsonObject inviter = i % 3 == 0 ? state.members.value(i + 2).user : creator;
        // Links that end in seconds, hours and days, a few expired ones and a few revoked ones.
        const QDateTime expires = i % 7 == 0   ? now.addSecs(-3'600 * i)
                                  : i % 4 == 1 ? now.addSecs(40 + i * 30)
                                               : now.addSecs(i * 17'000);
        Invite invite;
        invite.expires = expires;
        invite.invitees = (i * 7) % 31;
        invite.record = QJsonObject{
            {"id", QStringLiteral("inv-%1-%2").arg(channelId).arg(i)},
            {"channelId", channelId},
            {"code", QStringLiteral("KV%1%2").arg(channelId.right(2)).arg(i * 7919 % 100000, 5, 10, QChar('0'))},
            {"acceptNum", invite.invitees},
            {"disabled", i % 6 == 0},
            {"createTime", iso(now.addDays(-i))},
            {"userId", inviter.value("id")},
            {"nickname", inviter.value("nickname")},
            {"nicknameCode", inviter.value("nicknameCode")},
            {"headPortrait", inviter.value("headPortrait").toString()},
            {"channelSonName", sons[i % 3]},
            {"channelSonType", i % 3 == 1 ? "voice" : "text"}};
        state.invites.append(invite);
    }
    return state;
}

QJsonObject page(const QJsonArray &all, const QUrlQuery &query) {
    const int current = qMax(1, query.queryItemValue("currentPage").toInt());
    const int size = qBound(1, query.queryItemValue("pageSize").toInt(), 100);
    const int pages = int((all.size() + size - 1) / size);
    QJsonArray list;
    for (qsizetype i = qsizetype(current - 1) * size; i < qMin<qsizetype>(all.size(), qsizetype(current) * size); ++i)
        list.append(all.at(i));
    return {{"list", list}, {"isNested", current < pages}, {"totalCount", all.size()}, {"totalPages", pages}};
}

} // namespace

// The member management and the invitation links of the demo servers, with the links' invitees.
// Kicking, changing roles and revoking need the caller's permission in the server.
KIVO_DEV_ROUTES(channel_member_settings) {
    auto servers = kivo::dev::channelServers(context);
    auto states = std::make_shared<QMap<QString, ServerState>>();
    auto roles = kivo::dev::channelRoleStore(context);
    // The state of a listed server; null for any other id.
    const auto stateOf = [&context, servers, states](const QString &channelId) -> ServerState * {
        for (const auto &value : *servers) {
            const QJsonObject server = value.toObject();
            if (server.value("id").toString() != channelId)
                continue;
            if (!states->contains(channelId))
                states->insert(channelId, makeState(context, channelId, server.value("createUser").toString()));
            return &(*states)[channelId];
        }
        return nullptr;
    };
    const auto unknown = [] { return FakeReply::fail(404, QStringLiteral("服务器不存在")); };
    // A change to a listed server, made only by a caller who holds the permission key there.
    using Change = std::function<FakeReply(const QJsonObject &body, const QString &channelId, ServerState *state)>;
    const auto change = [&context, stateOf, unknown](const QString &key, Change handler) {
        return context.signedIn(
            [&context, stateOf, unknown, key, handler](const RecordedRequest &request, const QString &userId) {
                const QJsonObject body = request.json().toObject();
                const QString channelId = body.value("channelId").toString();
                ServerState *state = stateOf(channelId);
                if (!state)
                    return unknown();
                if (auto refused = kivo::dev::refuseWithout(context, channelId, userId, key))
                    return *refused;
                return handler(body, channelId, state);
            });
    };

    context.server.setHandler(
        "GET", "/channelUser/getChannelUserBySetting",
        context.signedIn([stateOf, unknown, roles](const RecordedRequest &request, const QString &) {
            const QString channelId = request.query.queryItemValue("channelId");
            ServerState *state = stateOf(channelId);
            if (!state)
                return unknown();
            const QString role = request.query.queryItemValue("channelRoleId");
            const QString keyword = request.query.queryItemValue("keyword", QUrl::FullyDecoded);
            QJsonArray matches;
            for (qsizetype i = 0; i < state->members.size(); ++i) {
                const ChannelMemberSettingsRoutesMember &member = state->members.at(i);
                if (!role.isEmpty() && !roles->heldBy(channelId, member.user.value("id").toString()).contains(role))
                    continue;
                if (!keyword.isEmpty() && !member.user.value("nickname").toString().contains(keyword))
                    continue;
                matches.append(memberJson(*roles, channelId, member, i % 3 != 2));
            }
            return FakeReply::ok(page(matches, request.query));
        }));
    context.server.setHandler("POST", "/channelUser/kickChannelUser",
                              change("delete_user", [](const QJsonObject &body, const QString &, ServerState *state) {
                                  const QString id = body.value("channelUserId").toString();
                                  const qsizetype removed =
                                      state->members.removeIf([&id](const ChannelMemberSettingsRoutesMember &member) {
                                          return member.id == id;
                                      });
                                  return removed ? FakeReply::ok() : FakeReply::fail(404, QStringLiteral("成员不存在"));
                              }));
    context.server.setHandler(
        "POST", "/channelUserRole/updateUserRoles",
        change("edit_role", [roles](const QJsonObject &body, const QString &channelId, ServerState *state) {
            QStringList roleIds;
            for (const auto &value : body.value("roleIds").toArray())
                if (roles->role(channelId, value.toString()) && !roleIds.contains(value.toString()))
                    roleIds.append(value.toString());
            const QString member = body.value("userId").toString();
            for (const ChannelMemberSettingsRoutesMember &listed : std::as_const(state->members))
                if (listed.user.value("id").toString() == member) {
                    roles->assign(channelId, member, roleIds);
                    return FakeReply::ok();
                }
            return FakeReply::fail(404, QStringLiteral("成员不存在"));
        }));

    context.server.setHandler("GET", "/channelInvite/getInviteList",
                              context.signedIn([stateOf, unknown](const RecordedRequest &request, const QString &) {
                                  ServerState *state = stateOf(request.query.queryItemValue("channelId"));
                                  if (!state)
                                      return unknown();
                                  const QString status = request.query.queryItemValue("status");
                                  const QString keyword = request.query.queryItemValue("keyword", QUrl::FullyDecoded);
                                  QJsonArray matches;
                                  for (const Invite &invite : std::as_const(state->invites)) {
                                      const bool disabled = invite.record.value("disabled").toBool();
                                      if ((status == "normal" && disabled) || (status == "disabled" && !disabled))
                                          continue;
                                      if (!keyword.isEmpty() &&
                                          !invite.record.value("code").toString().contains(keyword) &&
                                          !invite.record.value("nickname").toString().contains(keyword))
                                          continue;
                                      QJsonObject record = invite.record;
                                      record.insert("expireTime", iso(invite.expires));
                                      matches.append(record);
                                  }
                                  return FakeReply::ok(page(matches, request.query));
                              }));
    context.server.setHandler("POST", "/channelInvite/disableInviteCode",
                              change("repeal_invite", [](const QJsonObject &body, const QString &, ServerState *state) {
                                  for (Invite &invite : state->invites)
                                      if (invite.record.value("id") == body.value("inviteId")) {
                                          invite.record.insert("disabled", true);
                                          return FakeReply::ok();
                                      }
                                  return FakeReply::fail(404, QStringLiteral("邀请码不存在"));
                              }));
    context.server.setHandler(
        "GET", "/channelInviteRecord/getInviteRecordList",
        context.signedIn([stateOf, unknown](const RecordedRequest &request, const QString &) {
            ServerState *state = stateOf(request.query.queryItemValue("channelId"));
            if (!state)
                return unknown();
            const QString inviteId = request.query.queryItemValue("channelInviteId");
            const QDateTime now = kivo::dev::serverNow();
            QJsonArray records;
            for (const Invite &invite : std::as_const(state->invites)) {
                if (invite.record.value("id").toString() != inviteId)
                    continue;
                for (int i = 0; i < invite.invitees; ++i) {
                    const ChannelMemberSettingsRoutesMember &member =
                        state->members.at((i * 5 + 3) % state->members.size());
                    records.append(QJsonObject{{"id", inviteId + "-" + QString::number(i)},
                                               {"userId", member.user.value("id")},
                                               {"nickname", member.user.value("nickname")},
                                               {"nicknameCode", member.user.value("nicknameCode")},
                                               {"headPortrait", member.user.value("headPortrait").toString()},
                                               {"activeTime", i % 4 == 3 ? QJsonValue(QJsonValue::Null)
                                                                         : QJsonValue(iso(now.addSecs(-i * 4'000)))},
                                               {"joinTime", iso(now.addDays(-i - 1))},
                                               {"isInChannel", i % 5 == 2 ? 0 : 1},
                                               {"isOnline", i % 3 == 0}});
                }
            }
            return FakeReply::ok(page(records, request.query));
        }));
}
