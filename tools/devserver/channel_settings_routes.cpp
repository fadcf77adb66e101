#include "channel_demo_data.h"
#include "channel_role_store.h"
#include "dev_clock.h"
#include "dev_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <functional>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

// Card colour presets as ARGB texts: two colours each, white text.
QJsonArray colorPresets() {
    const QList<QPair<QString, QString>> pairs{
        {"FF4E54C8", "FF8F94FB"}, {"FF11998E", "FF38EF7D"}, {"FFFC466B", "FF3F5EFB"}, {"FFF7971E", "FFFFD200"},
        {"FF00C6FF", "FF0072FF"}, {"FFEE0979", "FFFF6A00"}, {"FF8E2DE2", "FF4A00E0"}, {"FF1D976C", "FF93F9B9"},
        {"FFDA4453", "FF89216B"}, {"FF536976", "FF292E49"}, {"FF2193B0", "FF6DD5ED"}, {"FFCC2B5E", "FF753A88"},
        {"FF42275A", "FF734B6D"}, {"FFDE6262", "FFFFB88C"}, {"FF06BEB6", "FF48B1BF"}, {"FFEB3349", "FFF45C43"},
        {"FF56AB2F", "FFA8E063"}, {"FF614385", "FF516395"},
    };
    QJsonArray presets;
    int n = 1;
    for (const auto &[from, to] : pairs)
        presets.append(QJsonObject{
            {"id", QStringLiteral("p%1").arg(n++)}, {"color", QJsonArray{from, to}}, {"fontColor", "FFFFFFFF"}});
    return presets;
}

QString channelSettingsRoutesIntroduction(const QString &text) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray{QJsonObject{{"insert", text + "\n"}}}).toJson(QJsonDocument::Compact));
}

// Where a group or channel lies in the demo servers.
struct Place {
    qsizetype server = -1;
    qsizetype group = -1;
    qsizetype son = -1;
};

Place findGroup(const QJsonArray &servers, const QString &groupId) {
    for (qsizetype s = 0; s < servers.size(); ++s) {
        const auto groups = servers.at(s).toObject().value("channelGroups").toArray();
        for (qsizetype g = 0; g < groups.size(); ++g)
            if (groups.at(g).toObject().value("id").toString() == groupId)
                return {s, g, -1};
    }
    return {};
}

Place findSon(const QJsonArray &servers, const QString &sonId) {
    for (qsizetype s = 0; s < servers.size(); ++s) {
        const auto groups = servers.at(s).toObject().value("channelGroups").toArray();
        for (qsizetype g = 0; g < groups.size(); ++g) {
            const auto sons = groups.at(g).toObject().value("channelSons").toArray();
            for (qsizetype c = 0; c < sons.size(); ++c)
                if (sons.at(c).toObject().value("id").toString() == sonId)
                    return {s, g, c};
        }
    }
    return {};
}

qsizetype findServer(const QJsonArray &servers, const QString &id) {
    for (qsizetype s = 0; s < servers.size(); ++s)
        if (servers.at(s).toObject().value("id").toString() == id)
            return s;
    return -1;
}

} // namespace

// The settings of the demo servers: the card, the public number, the defaults, renaming groups and
// channels, and deleting a server (its creator only). Changes need the caller's
// "edit_channel" in the server; groups and channels are deleted with the tree's routes.
KIVO_DEV_ROUTES(channel_settings) {
    auto servers = kivo::dev::channelServers(context);
    // server id -> its settings beyond the tree's record
    auto settings = std::make_shared<QMap<QString, QJsonObject>>();
    auto descriptions = std::make_shared<QMap<QString, QString>>(); // channel id -> description
    const auto settingsOf = [servers, settings](const QString &id) -> QJsonObject & {
        auto &entry = (*settings)[id];
        if (entry.isEmpty()) {
            const auto server = servers->at(findServer(*servers, id)).toObject();
            entry = QJsonObject{
                {"inviteId", QStringLiteral("8%1").arg(id)},
                {"introduce",
                 channelSettingsRoutesIntroduction(
                     QStringLiteral("欢迎来到%1！一起开黑，一起快乐。").arg(server.value("name").toString()))},
                {"backgroundColorId", "p1"},
                {"backgroundColor", QJsonArray{"FF4E54C8", "FF8F94FB"}},
                {"backgroundFontColor", "FFFFFFFF"},
                {"isPublic", false},
                {"defaultNotice", "all"},
                {"level", 3}};
        }
        return entry;
    };
    const auto known = [servers](const QString &id) { return findServer(*servers, id) >= 0; };
    // The refusal for a caller without the power in the server at that index of the tree.
    const auto refusedAt = [&context, servers](qsizetype server, const QString &userId, const QString &key) {
        return kivo::dev::refuseWithout(context, servers->at(server).toObject().value("id").toString(), userId, key);
    };

    context.server.setHandler(
        "GET", "/channel/getChannelInfo/*",
        context.signedIn([servers, settingsOf, known](const RecordedRequest &request, const QString &) {
            const QString id = request.path.section('/', 3);
            if (!known(id))
                return FakeReply::fail(500, QStringLiteral("服务器不存在"));
            const auto server = servers->at(findServer(*servers, id)).toObject();
            QJsonObject info = settingsOf(id);
            for (const char *key : {"name", "icon", "background", "defaultChannel", "defaultWelcomeChannel"})
                info.insert(key, server.value(key));
            info.insert("iconPreview", server.value("icon"));
            info.insert("backgroundPreview", server.value("background"));
            info.insert("channelBadges", QJsonArray{});
            info.insert("colorPresets", colorPresets());
            info.insert("createTime", kivo::dev::serverNow().addDays(-120).toString(Qt::ISODate));
            return FakeReply::ok(info);
        }));

    context.server.setHandler("GET", "/channelSon/getChannelSonList/*",
                              context.signedIn([servers](const RecordedRequest &request, const QString &) {
                                  const QString id = request.path.section('/', 3, 3);
                                  const qsizetype s = findServer(*servers, id);
                                  if (s < 0)
                                      return FakeReply::fail(500, QStringLiteral("服务器不存在"));
                                  QJsonArray list;
                                  for (const auto &g : servers->at(s).toObject().value("channelGroups").toArray())
                                      for (const auto &c : g.toObject().value("channelSons").toArray())
                                          if (c.toObject().value("type").toString() == "text")
                                              list.append(QJsonObject{{"id", c.toObject().value("id")},
                                                                      {"name", c.toObject().value("name")},
                                                                      {"type", "text"}});
                                  return FakeReply::ok(list);
                              }));

    // Writes one key of a server: into the tree's record when it lives there, else into its settings.
    const auto update = [servers, settingsOf](const QString &id, const QString &key, const QJsonValue &value) {
        const qsizetype s = findServer(*servers, id);
        if (s < 0)
            return false;
        QJsonObject server = servers->at(s).toObject();
        if (server.contains(key)) {
            server.insert(key, value);
            servers->replace(s, server);
        } else {
            settingsOf(id).insert(key, value);
        }
        return true;
    };
    context.server.setHandler(
        "POST", "/channel/updateChannel",
        context.signedIn([&context, update](const RecordedRequest &request, const QString &userId) {
            const auto body = request.json().toObject();
            const QString id = body.value("channelId").toString();
            if (auto refused = kivo::dev::refuseWithout(context, id, userId, "edit_channel"))
                return *refused;
            for (const char *key : {"name", "icon", "background", "introduce", "backgroundColorId"})
                if (!update(id, key, body.value(key)))
                    return FakeReply::fail(500, QStringLiteral("服务器不存在"));
            // The card takes the chosen preset's colours.
            for (const auto &value : colorPresets())
                if (value.toObject().value("id") == body.value("backgroundColorId")) {
                    update(id, "backgroundColor", value.toObject().value("color"));
                    update(id, "backgroundFontColor", value.toObject().value("fontColor"));
                }
            return FakeReply::ok();
        }));
    const QList<QPair<QString, QString>> immediate{{"/channel/updateIsPublic", "isPublic"},
                                                   {"/channel/updateDefaultChannel", "defaultChannel"},
                                                   {"/channel/updateDefaultWelcomeChannel", "defaultWelcomeChannel"},
                                                   {"/channel/updateDefault", "defaultNotice"}};
    for (const auto &[path, key] : immediate)
        context.server.setHandler(
            "POST", path,
            context.signedIn([&context, update, key](const RecordedRequest &request, const QString &userId) {
                const auto body = request.json().toObject();
                if (auto refused =
                        kivo::dev::refuseWithout(context, body.value("channelId").toString(), userId, "edit_channel"))
                    return *refused;
                return update(body.value("channelId").toString(), key, body.value(key))
                           ? FakeReply::ok()
                           : FakeReply::fail(500, QStringLiteral("服务器不存在"));
            }));

    context.server.setHandler("POST", "/channel/deleteChannel/*",
                              context.signedIn([servers](const RecordedRequest &request, const QString &userId) {
                                  const qsizetype s = findServer(*servers, request.path.section('/', 3));
                                  if (s < 0)
                                      return FakeReply::fail(500, QStringLiteral("服务器不存在"));
                                  if (servers->at(s).toObject().value("createUser").toString() != userId)
                                      return FakeReply::fail(403, QStringLiteral("只有服务器创建者可以删除服务器"));
                                  servers->removeAt(s);
                                  return FakeReply::ok();
                              }));

    context.server.setHandler(
        "GET", "/channelSon/getSonAssistance/*",
        context.signedIn([servers, descriptions](const RecordedRequest &request, const QString &) {
            const QString id = request.path.section('/', 3);
            const Place at = findSon(*servers, id);
            if (at.son < 0)
                return FakeReply::fail(500, QStringLiteral("频道不存在"));
            const auto server = servers->at(at.server).toObject();
            const auto group = server.value("channelGroups").toArray().at(at.group).toObject();
            const auto son = group.value("channelSons").toArray().at(at.son).toObject();
            return FakeReply::ok(QJsonObject{
                {"id", id},
                {"channelId", server.value("id")},
                {"groupId", group.value("id")},
                {"name", son.value("name")},
                {"type", son.value("type")},
                {"maxNum", 0},
                {"description", descriptions->contains(id) ? QJsonValue(descriptions->value(id)) : QJsonValue::Null}});
        }));

    // Changes one group of the tree in place.
    const auto editGroup = [servers](const Place &at, const std::function<void(QJsonObject &)> &edit) {
        QJsonObject server = servers->at(at.server).toObject();
        QJsonArray groups = server.value("channelGroups").toArray();
        QJsonObject group = groups.at(at.group).toObject();
        edit(group);
        groups.replace(at.group, group);
        server.insert("channelGroups", groups);
        servers->replace(at.server, server);
    };
    context.server.setHandler("POST", "/channelSon/saveSonAssistance",
                              context.signedIn([servers, descriptions, editGroup,
                                                refusedAt](const RecordedRequest &request, const QString &userId) {
                                  const auto body = request.json().toObject();
                                  const QString id = body.value("channelSonId").toString();
                                  const Place at = findSon(*servers, id);
                                  if (at.son < 0)
                                      return FakeReply::fail(500, QStringLiteral("频道不存在"));
                                  if (auto refused = refusedAt(at.server, userId, "edit_channel"))
                                      return *refused;
                                  editGroup(at, [&](QJsonObject &group) {
                                      QJsonArray sons = group.value("channelSons").toArray();
                                      QJsonObject son = sons.at(at.son).toObject();
                                      son.insert("name", body.value("name"));
                                      sons.replace(at.son, son);
                                      group.insert("channelSons", sons);
                                  });
                                  if (body.value("description").isString())
                                      descriptions->insert(id, body.value("description").toString());
                                  else
                                      descriptions->remove(id);
                                  return FakeReply::ok();
                              }));
    context.server.setHandler(
        "POST", "/channelSonGroup/saveGroupAssistance",
        context.signedIn([servers, editGroup, refusedAt](const RecordedRequest &request, const QString &userId) {
            const auto body = request.json().toObject();
            const QString name = body.value("name").toString().trimmed();
            const Place at = findGroup(*servers, body.value("channelSonGroupId").toString());
            if (at.group < 0)
                return FakeReply::fail(500, QStringLiteral("分组不存在"));
            if (auto refused = refusedAt(at.server, userId, "edit_channel"))
                return *refused;
            if (name.isEmpty())
                return FakeReply::fail(500, QStringLiteral("分组名称不能为空"));
            editGroup(at, [&](QJsonObject &group) { group.insert("name", name); });
            return FakeReply::ok();
        }));
}
