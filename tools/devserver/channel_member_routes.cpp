#include "channel_demo_data.h"
#include "channel_role_store.h"
#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QUrlQuery>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

QJsonObject memberJson(kivo::dev::ChannelRoleStore &store, const QString &channelId, const QJsonObject &user,
                       bool owner, bool online, const QString &process) {
    const QString membership = "cu-" + channelId + "-" + user.value("id").toString();
    QJsonArray held;
    for (const QString &roleId : store.heldBy(channelId, user.value("id").toString()))
        if (const auto role = store.role(channelId, roleId))
            held.append(QJsonObject{{"id", membership + "-" + roleId},
                                    {"channelUserId", membership},
                                    {"roleId", roleId},
                                    {"channelRole", kivo::dev::channelRoleJson(*role)}});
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

// The members of the demo servers with the roles they hold in the shared role store: the demo
// accounts plus 60 made-up members, so the member column pages.
KIVO_DEV_ROUTES(channel_member) {
    auto servers = kivo::dev::channelServers(context);
    auto store = kivo::dev::channelRoleStore(context);
    const QStringList processes{QStringLiteral("正在玩 我的世界"), QString(), QStringLiteral("在线"), QString()};
    const auto membersOf = [&context, servers, store, processes](const QString &channelId) {
        QJsonArray members;
        QString owner;
        bool listed = false; // the demo accounts belong to the listed servers only
        for (const auto &value : *servers)
            if (value.toObject().value("id").toString() == channelId) {
                owner = value.toObject().value("createUser").toString();
                listed = true;
            }
        for (auto it = context.users.cbegin(); listed && it != context.users.cend(); ++it)
            members.append(memberJson(*store, channelId, *it, it.key() == owner, true,
                                      it.key() == "10001" ? QString() : QStringLiteral("正在玩 我的世界")));
        for (int i = 1; i <= kivo::dev::kDemoPartnerCount; ++i) {
            const QJsonObject user = kivo::dev::demoPartner(i);
            members.append(
                memberJson(*store, channelId, user, false, user.value("isOnline").toBool(), processes[i % 4]));
        }
        return members;
    };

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
