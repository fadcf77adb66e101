#include "channel_demo_data.h"
#include "channel_member_demo.h"
#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QUrlQuery>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

using kivo::dev::DemoRole;

// The owner's, the admins' and everyone's role of the shared demo roles.
QList<DemoRole> rolesOf(const QString &channelId) {
    const QList<DemoRole> all = kivo::dev::demoRolesOf(channelId);
    return {all[0], all[1], all.last()};
}

QJsonObject memberJson(const QString &channelId, const QJsonObject &user, bool owner, bool admin, bool online,
                       const QString &process) {
    const QString membership = "cu-" + channelId + "-" + user.value("id").toString();
    QJsonArray held;
    const auto roles = rolesOf(channelId);
    const auto hold = [&](const DemoRole &role) {
        held.append(QJsonObject{
            {"id", membership + "-" + role.id},
            {"channelUserId", membership},
            {"roleId", role.id},
            {"channelRole", QJsonObject{{"id", role.id}, {"roleName", role.name}, {"roleMark", role.mark}}}});
    };
    if (owner)
        hold(roles[0]);
    if (admin)
        hold(roles[1]);
    hold(roles[2]);
    return {{"id", membership},
            {"channelId", channelId},
            {"userId", user.value("id")},
            {"isCreate", owner},
            {"user", QJsonObject{{"id", user.value("id")},
                                 {"nickname", user.value("nickname")},
                                 {"nicknameCode", user.value("nicknameCode")},
                                 {"headPortrait", user.value("headPortrait").toString()}}},
            {"channelUserRoles", held},
            {"online", online},
            {"channelUserProcess", process.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(process)}};
}

} // namespace

// The members of the demo servers and their roles: the demo accounts plus 60 made-up members, so the
// member column pages.
KIVO_DEV_ROUTES(channel_member) {
    auto servers = kivo::dev::channelServers(context);
    const QStringList processes{QStringLiteral("正在玩 我的世界"), QString(), QStringLiteral("在线"), QString()};
    const auto membersOf = [&context, servers, processes](const QString &channelId) {
        QJsonArray members;
        QString owner;
        bool listed = false; // the demo accounts belong to the listed servers only
        for (const auto &value : *servers)
            if (value.toObject().value("id").toString() == channelId) {
                owner = value.toObject().value("createUser").toString();
                listed = true;
            }
        for (auto it = context.users.cbegin(); listed && it != context.users.cend(); ++it)
            members.append(memberJson(channelId, *it, it.key() == owner, it.key() == "10002", true,
                                      it.key() == "10001" ? QString() : QStringLiteral("正在玩 我的世界")));
        for (int i = 1; i <= 60; ++i) {
            const QString id = QString::number(19000 + i);
            const QJsonObject user{{"id", id},
                                   {"nickname", QStringLiteral("开黑伙伴%1").arg(i)},
                                   {"nicknameCode", QString::number(1000 + i)},
                                   {"headPortrait", ""}};
            members.append(memberJson(channelId, user, false, i % 17 == 0, i % 3 != 0, processes[i % 4]));
        }
        return members;
    };

    context.server.setHandler("GET", "/channelRole/getChannelRoles/*",
                              context.signedIn([](const RecordedRequest &request, const QString &) {
                                  QJsonArray roles;
                                  for (const DemoRole &role : kivo::dev::demoRolesOf(request.path.section('/', 3)))
                                      roles.append(kivo::dev::demoRoleJson(role));
                                  return FakeReply::ok(roles);
                              }));
    context.server.setHandler(
        "GET", "/channelUser/getChannelUser",
        context.signedIn([membersOf](const RecordedRequest &request, const QString &) {
            const QUrlQuery &query = request.query;
            const QJsonArray members = membersOf(query.queryItemValue("channelId"));
            const int page = qMax(1, query.queryItemValue("currentPage").toInt());
            const int size = qBound(1, query.queryItemValue("pageSize").toInt(), 100);
            const int pages = int((members.size() + size - 1) / size);
            QJsonArray list;
            for (qsizetype i = qsizetype(page - 1) * size; i < qMin<qsizetype>(members.size(), page * size); ++i)
                list.append(members.at(i));
            return FakeReply::ok(QJsonObject{
                {"list", list}, {"isNested", page < pages}, {"totalCount", members.size()}, {"totalPages", pages}});
        }));
}
