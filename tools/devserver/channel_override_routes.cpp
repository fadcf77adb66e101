#include "channel_permission_catalogue.h"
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

using kivo::dev::catalogue;
using kivo::dev::catalogueJson;

// One override entry: whose it is and the flag of each permission it sets apart from "extends".
struct StoredOverride {
    QString id;
    QString roleOrUser;
    QString type;
    QJsonObject who; // the member; a role is read from the role store, so its name and colour follow edits
    QMap<QString, QString> flags;
};

using OverrideStore = QMap<QString, QList<StoredOverride>>; // "group/<id>" or "son/<id>" -> entries

QJsonObject candidate(const QString &userId, const QString &nickname, const QString &code,
                      const QString &headPortrait) {
    return {{"id", "cu-" + userId},
            {"userId", userId},
            {"nickname", nickname},
            {"nicknameCode", code},
            {"headPortrait", headPortrait}};
}

QJsonObject entryJson(const StoredOverride &stored, const QJsonObject &role) {
    QJsonArray groups;
    for (const auto &group : catalogue()) {
        QJsonObject json = catalogueJson(group);
        QJsonArray permissions;
        for (const auto &value : json.value("channelPermissions").toArray()) {
            QJsonObject permission = value.toObject();
            permission.insert("authorizeFlag",
                              stored.flags.value(permission.value("id").toString(), QStringLiteral("extends")));
            permissions.append(permission);
        }
        json.insert("channelPermissions", permissions);
        groups.append(json);
    }
    QJsonObject user;
    if (stored.type == "user")
        user = {{"channelUserId", stored.who.value("id")},
                {"userId", stored.who.value("userId")},
                {"nickname", stored.who.value("nickname")},
                {"nicknameCode", stored.who.value("nicknameCode")},
                {"headPortrait", stored.who.value("headPortrait")}};
    return {{"id", stored.id},
            {"roleOrUser", stored.roleOrUser},
            {"type", stored.type},
            {"role", stored.type == "role" ? QJsonValue(role) : QJsonValue()},
            {"user", stored.type == "user" ? QJsonValue(user) : QJsonValue()},
            {"permissionsGroup", groups}};
}

bool matches(const QJsonObject &record, const QStringList &keys, const QString &keyword) {
    if (keyword.isEmpty())
        return true;
    for (const QString &key : keys)
        if (record.value(key).toString().contains(keyword, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// Permission overrides of the demo groups and channels, and the roles and members they can name.
// A save replaces a group's or channel's whole list and needs "edit_role" in the server. The roles
// come from the shared role store: an entry of a deleted role is gone.
KIVO_DEV_ROUTES(channel_override) {
    auto store = std::make_shared<OverrideStore>();
    auto nextId = std::make_shared<int>(80001);
    auto roles = kivo::dev::channelRoleStore(context);
    auto candidates = std::make_shared<QList<QJsonObject>>();
    for (int i = 1; i <= 45; ++i)
        candidates->append(candidate(QString::number(19000 + i), QStringLiteral("开黑伙伴%1").arg(i),
                                     QString::number(1000 + i), QString()));
    // The demo group "闲聊" withholds invitations from administrators and lets one member remove
    // others; its channel "大厅" keeps active players quiet.
    (*store)["group/40002"] = {
        {"80001", "r2-20001", "role", {}, {{"61004", "stop"}, {"61005", "stop"}, {"61007", "success"}}},
        {"80002", "cu-19003", "user", candidates->at(2), {{"61006", "success"}}}};
    (*store)["son/30002"] = {{"80003", "r5-20001", "role", {}, {{"61007", "stop"}}}};

    const auto install = [&context, store, nextId, roles, candidates](const QString &prefix, const QString &kind,
                                                                      const QString &idParameter) {
        // The server whose roles a group or a channel names.
        const auto serverOf = [&context, kind](const QString &id) {
            return kind == QStringLiteral("group/") ? kivo::dev::serverOfGroup(context, id)
                                                    : kivo::dev::serverOfChannel(context, id);
        };
        context.server.setHandler(
            "GET", prefix + "/getSonPermissions/*",
            context.signedIn([store, roles, kind, serverOf](const RecordedRequest &request, const QString &) {
                const QString id = request.path.section('/', 3);
                const QString serverId = serverOf(id);
                QJsonArray entries;
                for (const auto &stored : store->value(kind + id)) {
                    if (stored.type != QStringLiteral("role")) {
                        entries.append(entryJson(stored, {}));
                        continue;
                    }
                    if (const auto role = roles->role(serverId, stored.roleOrUser))
                        entries.append(entryJson(stored, kivo::dev::channelRoleJson(*role)));
                }
                return FakeReply::ok(entries);
            }));
        context.server.setHandler("GET", prefix + "/getRolesUsers",
                                  context.signedIn([&context, roles, candidates, idParameter,
                                                    serverOf](const RecordedRequest &request, const QString &) {
                                      const QUrlQuery &query = request.query;
                                      const QString targetId = query.queryItemValue(idParameter);
                                      if (targetId.isEmpty())
                                          return FakeReply::fail(500, QStringLiteral("参数错误"));
                                      const QString keyword = query.queryItemValue("keyword");
                                      const int page = qMax(1, query.queryItemValue("currentPage").toInt());
                                      const int size = qBound(1, query.queryItemValue("pageSize").toInt(), 100);
                                      QJsonArray roleList;
                                      for (const auto &stored : roles->rolesOf(serverOf(targetId))) {
                                          const QJsonObject role = kivo::dev::channelRoleJson(stored);
                                          if (matches(role, {"roleName"}, keyword))
                                              roleList.append(role);
                                      }
                                      QList<QJsonObject> members;
                                      for (auto it = context.users.cbegin(); it != context.users.cend(); ++it)
                                          members.append(candidate(it.key(), it->value("nickname").toString(),
                                                                   it->value("nicknameCode").toString(),
                                                                   it->value("headPortrait").toString()));
                                      members.append(*candidates);
                                      members.removeIf([&keyword](const QJsonObject &member) {
                                          return !matches(member, {"nickname", "nicknameCode"}, keyword);
                                      });
                                      QJsonArray list;
                                      for (qsizetype i = qsizetype(page - 1) * size;
                                           i < members.size() && i < qsizetype(page) * size; ++i)
                                          list.append(members[i]);
                                      const qsizetype pages = (members.size() + size - 1) / size;
                                      return FakeReply::ok(QJsonObject{{"list", list},
                                                                       {"isNested", page < pages},
                                                                       {"totalCount", members.size()},
                                                                       {"totalPages", pages},
                                                                       {"roleList", roleList}});
                                  }));
        context.server.setHandler(
            "POST", prefix + "/saveSonPermissions/*",
            context.signedIn([&context, store, nextId, candidates, kind, serverOf](const RecordedRequest &request,
                                                                                   const QString &userId) {
                const QString id = request.path.section('/', 3);
                if (auto refused = kivo::dev::refuseWithout(context, serverOf(id), userId, "edit_role"))
                    return *refused;
                const QJsonValue body = request.json();
                if (!body.isArray())
                    return FakeReply::fail(500, QStringLiteral("参数错误"));
                const QString key = kind + id;
                const QList<StoredOverride> before = store->value(key);
                QList<StoredOverride> saved;
                for (const auto &value : body.toArray()) {
                    const QJsonObject sent = value.toObject();
                    StoredOverride entry{
                        QString(), sent.value("roleOrUser").toString(), sent.value("type").toString(), {}, {}};
                    for (const auto &old : before)
                        if (old.roleOrUser == entry.roleOrUser)
                            entry.id = old.id;
                    if (entry.id.isEmpty())
                        entry.id = QString::number((*nextId)++);
                    if (entry.type == QStringLiteral("user")) {
                        for (const auto &member : *candidates)
                            if (member.value("id").toString() == entry.roleOrUser)
                                entry.who = member;
                        if (entry.who.isEmpty())
                            entry.who =
                                candidate(entry.roleOrUser.section('-', 1), entry.roleOrUser, QString(), QString());
                    }
                    for (const auto &permission : sent.value("permissionsIds").toArray()) {
                        const QJsonObject item = permission.toObject();
                        const QString flag = item.value("authorizeFlag").toString();
                        if (flag != QStringLiteral("extends"))
                            entry.flags.insert(item.value("id").toString(), flag);
                    }
                    saved.append(entry);
                }
                store->insert(key, saved);
                return FakeReply::ok();
            }));
    };
    install("/channelSonGroupPermissions", "group/", "channelSonGroupId");
    install("/channelSonPermissions", "son/", "channelSonId");
}
