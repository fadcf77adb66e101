#include "dev_clock.h"
#include "dev_context.h"
#include "game_room_state.h"
#include "member_push.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <tuple>

using kivo::dev::DevContext;
using kivo::dev::Member;
using kivo::dev::Room;
using kivo::dev::RoomState;
using kivo::dev::serverNow;
using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

// ---- Catalogue -------------------------------------------------------------------------------------

struct DemoGame {
    QString id;
    QString title;
    QString classId;
    QString summary;
    QString introduction;
    int hot;
    int playing;
    QString colour; // tile colour of the generated pictures
    QString accent;
    QString glyph; // "circle", "triangle", "diamond" or "star"
};

const QList<QPair<QString, QString>> kClasses{{"c1", QStringLiteral("射击")},
                                              {"c2", QStringLiteral("生存建造")},
                                              {"c3", QStringLiteral("即时战略")},
                                              {"c4", QStringLiteral("角色扮演")},
                                              {"c5", QStringLiteral("竞速")}};

const QList<DemoGame> kGames{
    {"1", QStringLiteral("方块世界"), "c2", QStringLiteral("和朋友一起从零建造"),
     QStringLiteral("开放世界的方块建造与生存，支持局域网联机。"), 982, 356, "#3BA55C", "#1E6B38", "diamond"},
    {"2", QStringLiteral("星海突击"), "c1", QStringLiteral("四人小队，太空突围"),
     QStringLiteral("合作射击，四名玩家在局域网内组队闯关。"), 864, 210, "#5865F2", "#2B2F8C", "star"},
    {"3", QStringLiteral("远古帝国"), "c3", QStringLiteral("经典对战，重温旧时光"),
     QStringLiteral("即时战略对战，最多八人局域网混战。"), 751, 148, "#E67E22", "#8A4510", "triangle"},
    {"4", QStringLiteral("地牢远征"), "c4", QStringLiteral("组队探索未知地牢"),
     QStringLiteral("多人合作的地牢探险，随机生成的关卡。"), 633, 97, "#9B59B6", "#4E2160", "circle"},
    {"5", QStringLiteral("极速赛道"), "c5", QStringLiteral("八人同场竞速"),
     QStringLiteral("局域网多人赛车，自定义赛道。"), 512, 64, "#E74C3C", "#7A1F16", "triangle"},
    {"6", QStringLiteral("荒岛求生"), "c2", QStringLiteral("在荒岛上活下去"),
     QStringLiteral("合作生存，收集资源、建造营地。"), 420, 0, "#16A085", "#0B5146", "circle"},
};

const DemoGame *findGame(const QString &id) {
    for (const DemoGame &game : kGames)
        if (game.id == id)
            return &game;
    return nullptr;
}

QString pictureUrl(const QString &base, const DemoGame &game, const char *kind) {
    return base + QStringLiteral("/gamePicture/%1-%2.svg").arg(game.id, QLatin1String(kind));
}

QJsonObject hotGame(const QString &base, const DemoGame &game) {
    return {{"id", game.id},
            {"title", game.title},
            {"icon", pictureUrl(base, game, "icon")},
            {"background", pictureUrl(base, game, "background")},
            {"summary", game.summary},
            {"introduction", game.introduction},
            {"gameClassId", game.classId},
            {"hot", game.hot},
            {"nowPlayNum", game.playing}};
}

QString glyphPath(const QString &glyph, double cx, double cy, double r) {
    auto p = [](double x, double y) { return QStringLiteral("%1,%2").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1); };
    if (glyph == QLatin1String("circle"))
        return QStringLiteral("<circle cx='%1' cy='%2' r='%3'/>").arg(cx).arg(cy).arg(r);
    if (glyph == QLatin1String("triangle"))
        return QStringLiteral("<polygon points='%1 %2 %3'/>")
            .arg(p(cx, cy - r), p(cx + r, cy + r * 0.8), p(cx - r, cy + r * 0.8));
    if (glyph == QLatin1String("diamond"))
        return QStringLiteral("<polygon points='%1 %2 %3 %4'/>")
            .arg(p(cx, cy - r), p(cx + r, cy), p(cx, cy + r), p(cx - r, cy));
    QStringList points; // a five-pointed star
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 ? r * 0.45 : r;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        points << p(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    return QStringLiteral("<polygon points='%1'/>").arg(points.join(QLatin1Char(' ')));
}

// A coloured tile with the game's glyph: 16:9 for cards, wide for the carousel.
QByteArray picture(const DemoGame &game, bool wide) {
    const int w = wide ? 1200 : 480;
    const int h = wide ? 420 : 270;
    const double r = h * 0.28;
    const double cx = wide ? w * 0.78 : w / 2.0;
    QString svg =
        QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' viewBox='0 0 %1 %2'>"
                       "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'>"
                       "<stop offset='0' stop-color='%3'/><stop offset='1' stop-color='%4'/></linearGradient></defs>"
                       "<rect width='%1' height='%2' fill='url(#g)'/>")
            .arg(w)
            .arg(h)
            .arg(game.colour, game.accent);
    svg += QStringLiteral("<g fill='#FFFFFF' fill-opacity='0.18'>") +
           glyphPath(game.glyph, cx + r * 0.35, h / 2.0 + r * 0.2, r * 1.3) +
           QStringLiteral("</g><g fill='#FFFFFF' fill-opacity='0.9'>") + glyphPath(game.glyph, cx, h / 2.0, r) +
           QStringLiteral("</g></svg>");
    return svg.toUtf8();
}

QJsonArray notices(const QString &origin) {
    const QString day = kivo::dev::serverNow().date().toString(Qt::ISODate);
    return QJsonArray{
        QJsonObject{
            {"id", "n1"},
            {"createTime", day + "T09:00:00"},
            {"title", QStringLiteral("欢迎来到P2P联机，创建房间即可和好友局域网开黑")},
            {"content", QStringLiteral("<h3>联机说明</h3><p>选择游戏后创建房间，把房间号发给好友即可加入。</p>")},
            {"type", "textarea"},
            {"sort", 1}},
        QJsonObject{{"id", "n2"},
                    {"createTime", day + "T10:00:00"},
                    {"title", QStringLiteral("节点维护通知：本地节点三今晚维护")},
                    {"content", origin + "/"},
                    {"type", "link"},
                    {"sort", 2}},
        QJsonObject{{"id", "n3"},
                    {"title", QStringLiteral("新游戏即将上线，敬请期待")},
                    {"content", ""},
                    {"type", "banner"},
                    {"sort", 3}},
    };
}

// ---- Relay nodes -----------------------------------------------------------------------------------

struct DemoNode {
    QString id;
    QString ip; // loopback only
    QString name;
};

const QList<DemoNode> kNodes{{"node-1", "127.0.0.1", QStringLiteral("本地节点一")},
                             {"node-2", "127.0.0.2", QStringLiteral("本地节点二")},
                             {"node-3", "127.0.0.3", QStringLiteral("本地节点三")}};

const DemoNode *findNode(const QString &id) {
    for (const DemoNode &node : kNodes)
        if (node.id == id)
            return &node;
    return nullptr;
}

// A loopback port that is free now, picked once per user: the node stand-in serves its local API there,
// and two clients on one machine each run their own.
int nodeApiPort(const QString &userId) {
    static QMap<QString, int> ports;
    if (!ports.contains(userId)) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        ports.insert(userId, static_cast<int>(probe.serverPort()));
    }
    return ports.value(userId);
}

// The configuration the play engine writes for the node program: a planet file and its local.conf.
QJsonObject nodeConfiguration(const QString &userId) {
    QJsonArray planet;
    for (const char byte : QByteArrayLiteral("kivo-demo-planet"))
        planet.append(static_cast<unsigned char>(byte));
    return {{"planet", QJsonObject{{"data", planet}}},
            {"localConf", QJsonObject{{"settings", QJsonObject{{"primaryPort", nodeApiPort(userId)}}}}}};
}

// ---- Rooms -----------------------------------------------------------------------------------------

QString field(const RecordedRequest &request, const char *key) {
    return request.json().toObject().value(QLatin1String(key)).toString();
}

QString queryValue(const RecordedRequest &request, const char *key) {
    return request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

FakeReply gameRoutesFailure(const QString &message) { return FakeReply::fail(500, message); }

} // namespace

// The game catalogue with generated pictures, the relay nodes and one shared room state.
KIVO_DEV_ROUTES(game) {
    auto state = kivo::dev::sharedRoomState(context.server);
    // Two rooms of other members so the first game's list is not empty.
    for (const auto &[owner, title, password] :
         {std::tuple{"20001", QStringLiteral("周末一起建造"), QString()},
          std::tuple{"20002", QStringLiteral("老玩家专属"), QStringLiteral("1234")}}) {
        Room room = state->newRoom(QString::fromLatin1(owner), QStringLiteral("1"), QStringLiteral("node-2"));
        room.title = title;
        room.password = password;
        room.maxHeadcount = 8;
        room.members.append(Member{room.ownerId, QStringLiteral("127.1.53.1"), QString(), 0, true});
        state->rooms.insert(room.id, room);
    }
    auto &server = context.server;
    DevContext &ctx = context;

    auto userJson = [&ctx](const QString &userId) { return ctx.users.value(userId); };

    auto roomListItem = [userJson](const Room &room) {
        const QJsonObject owner = userJson(room.ownerId);
        return QJsonObject{{"id", room.id},
                           {"roomNo", room.roomNo},
                           {"title", room.title},
                           {"maxHeadcount", room.maxHeadcount},
                           {"joinCount", room.members.size()},
                           {"isPublic", 1},
                           {"isAllowJoin", room.isAllowJoin},
                           {"isPassword", room.password.isEmpty() ? 0 : 1},
                           {"nickname", owner.value("nickname")},
                           {"nicknameCode", owner.value("nicknameCode")},
                           {"headPortrait", owner.value("headPortrait")},
                           {"route", QJsonValue::Null}};
    };
    auto roomRef = [](const Room &room, const QString &userId) {
        return QJsonObject{{"gameRoomId", room.id}, {"node", nodeConfiguration(userId)}, {"nwid", room.nwid}};
    };
    // The lobby hears of every room change, whoever watches which game.
    state->hooks.hall = [state, roomListItem, &server](const Room &room, const QString &type) {
        QJsonObject body{{"type", type}, {"gameId", room.gameId}, {"roomTotal", state->totals(room.gameId)}};
        if (type == QLatin1String("deleteRoom"))
            body.insert("gameRoomId", room.id);
        else
            body.insert("gameRoomItem", roomListItem(room));
        server.sendJson(QStringLiteral("game_hall_change"), body);
    };
    state->hooks.kicked = [&ctx](const Room &room, const QString &userId) {
        const DemoGame *game = findGame(room.gameId);
        kivo::dev::pushToUsers(ctx, {userId}, QStringLiteral("game_user_kick_out"),
                               QJsonObject{{"gameRoomId", room.id},
                                           {"gameId", room.gameId},
                                           {"gameTitle", game ? game->title : QString()}});
    };
    // Owner-only changes: the handler runs on the caller's own room.
    auto asOwner = [&ctx, state](std::function<FakeReply(Room &, const RecordedRequest &)> change) {
        return ctx.signedIn([state, change](const RecordedRequest &request, const QString &userId) {
            const auto it = state->rooms.find(field(request, "gameRoomId"));
            if (it == state->rooms.end())
                return gameRoutesFailure(QStringLiteral("房间不存在"));
            if (it->ownerId != userId)
                return gameRoutesFailure(QStringLiteral("只有房主可以操作"));
            return change(*it, request);
        });
    };

    // Catalogue.
    server.setHandler("GET", "/gameClass/getGameClass", [](const RecordedRequest &) {
        QJsonArray classes;
        for (const auto &[id, name] : kClasses)
            classes.append(QJsonObject{{"id", id}, {"name", name}});
        return FakeReply::ok(classes);
    });
    server.setHandler("GET", "/game/getHotGames", [&server](const RecordedRequest &) {
        QJsonArray games;
        for (const DemoGame &game : kGames)
            games.append(hotGame(server.baseUrl(), game));
        return FakeReply::ok(games);
    });
    server.setHandler("GET", "/game/searchGameList", [&server](const RecordedRequest &request) {
        const QString search = queryValue(request, "search");
        const QString classId = queryValue(request, "gameClassId");
        QJsonArray games;
        for (const DemoGame &game : kGames) {
            const bool match = request.query.hasQueryItem("search") ? game.title.contains(search, Qt::CaseInsensitive)
                                                                    : classId.isEmpty() || game.classId == classId;
            if (match)
                games.append(hotGame(server.baseUrl(), game));
        }
        return FakeReply::ok(games);
    });
    server.setHandler("GET", "/gameNotice/getNoticeList",
                      [&server](const RecordedRequest &) { return FakeReply::ok(notices(server.origin())); });
    server.setHandler("GET", "/gameUserPlay/getGameUserPlayList",
                      context.signedIn([state, &server](const RecordedRequest &, const QString &userId) {
                          QJsonArray recent;
                          for (const QString &id : state->recentGames.value(userId))
                              if (const DemoGame *game = findGame(id))
                                  recent.append(QJsonObject{{"gameId", game->id},
                                                            {"gameTitle", game->title},
                                                            {"icon", pictureUrl(server.baseUrl(), *game, "icon")},
                                                            {"gameClassId", game->classId}});
                          return FakeReply::ok(recent);
                      }));
    server.setHandler("GET", "/gamePicture/*", [](const RecordedRequest &request) {
        const QString name = request.path.section(QLatin1Char('/'), -1);
        const QString id = name.section(QLatin1Char('-'), 0, 0);
        const QString kind = name.section(QLatin1Char('-'), 1);
        const DemoGame *game = findGame(id);
        if (!game || (kind != QLatin1String("icon.svg") && kind != QLatin1String("background.svg")))
            return FakeReply::raw("not found", 404);
        return FakeReply::raw(picture(*game, kind.startsWith(QLatin1String("background"))), 200, "image/svg+xml");
    });

    // Relay nodes.
    server.setHandler("GET", "/gameNodes/getGameNodes", context.signedIn([](const RecordedRequest &, const QString &) {
        QJsonArray nodes;
        for (const DemoNode &node : kNodes)
            nodes.append(QJsonObject{{"id", node.id}, {"ip", node.ip}});
        return FakeReply::ok(nodes);
    }));

    // Rooms.
    server.setHandler("POST", "/gameRooms/createRoom",
                      context.signedIn([state, roomRef](const RecordedRequest &request, const QString &userId) {
                          const QJsonObject body = request.json().toObject();
                          if (!findGame(body.value("gameId").toString()))
                              return gameRoutesFailure(QStringLiteral("游戏不存在"));
                          if (!findNode(body.value("nodeId").toString()))
                              return gameRoutesFailure(QStringLiteral("节点不存在"));
                          const int maxHeadcount = body.value("maxHeadcount").toInt();
                          if (maxHeadcount < 2 || maxHeadcount > 64)
                              return gameRoutesFailure(QStringLiteral("房间人数需在2到64之间"));
                          Room room =
                              state->newRoom(userId, body.value("gameId").toString(), body.value("nodeId").toString());
                          room.title = body.value("title").toString();
                          room.password = body.value("password").toString();
                          room.maxHeadcount = maxHeadcount;
                          state->leave(userId);
                          state->rooms.insert(room.id, room);
                          state->addMember(state->rooms[room.id], userId, QString());
                          state->hallChanged(state->rooms.value(room.id), QStringLiteral("createRoom"));
                          return FakeReply::ok(roomRef(state->rooms.value(room.id), userId));
                      }));
    server.setHandler(
        "GET", "/gameRooms/roomPage",
        context.signedIn([state, roomListItem](const RecordedRequest &request, const QString &) {
            const QString gameId = queryValue(request, "gameId");
            const bool noPassword = queryValue(request, "gameRoomNoPwd") == QLatin1String("true");
            const int page = qMax(1, queryValue(request, "currentPage").toInt());
            const int size = qBound(1, queryValue(request, "pageSize").toInt(), 100);
            QJsonArray matching;
            for (const Room &room : std::as_const(state->rooms))
                if (room.gameId == gameId && !(noPassword && !room.password.isEmpty()))
                    matching.append(roomListItem(room));
            const int total = static_cast<int>(matching.size());
            const int pages = (total + size - 1) / size;
            QJsonArray list;
            for (int i = (page - 1) * size; i < qMin(total, page * size); ++i)
                list.append(matching.at(i));
            return FakeReply::ok(
                QJsonObject{{"list", list}, {"isNested", page < pages}, {"totalCount", total}, {"totalPages", pages}});
        }));
    server.setHandler("GET", "/gameRooms/getRoomByRoomNo",
                      context.signedIn([state, roomRef](const RecordedRequest &request, const QString &userId) {
                          const Room *room = state->byNo(queryValue(request, "roomNo"));
                          if (!room)
                              return gameRoutesFailure(QStringLiteral("房间不存在"));
                          const QString password = queryValue(request, "password");
                          if (!room->password.isEmpty() && password != room->password)
                              return gameRoutesFailure(QStringLiteral("房间密码错误"));
                          return FakeReply::ok(roomRef(*room, userId));
                      }));
    server.setHandler("POST", "/gameRooms/joinRoomVerify",
                      context.signedIn([state](const RecordedRequest &request, const QString &userId) {
                          const auto it = state->rooms.constFind(field(request, "gameRoomId"));
                          if (it == state->rooms.cend())
                              return gameRoutesFailure(QStringLiteral("房间不存在"));
                          const bool member = std::any_of(it->members.cbegin(), it->members.cend(),
                                                          [&](const Member &m) { return m.userId == userId; });
                          if (member)
                              return FakeReply::ok();
                          if (!it->isAllowJoin)
                              return gameRoutesFailure(QStringLiteral("房主已禁止加入"));
                          if (it->members.size() >= it->maxHeadcount)
                              return gameRoutesFailure(QStringLiteral("房间人数已满"));
                          if (!it->password.isEmpty() && field(request, "password") != it->password)
                              return gameRoutesFailure(QStringLiteral("房间密码错误"));
                          return FakeReply::ok();
                      }));
    const auto join = [state](const RecordedRequest &request, const QString &userId) {
        const auto it = state->rooms.find(field(request, "gameRoomId"));
        if (it == state->rooms.end())
            return gameRoutesFailure(QStringLiteral("房间不存在"));
        const bool member =
            std::any_of(it->members.cbegin(), it->members.cend(), [&](const Member &m) { return m.userId == userId; });
        if (!member && !it->password.isEmpty() && field(request, "password") != it->password)
            return gameRoutesFailure(QStringLiteral("房间密码错误"));
        if (!member && it->members.size() >= it->maxHeadcount)
            return gameRoutesFailure(QStringLiteral("房间人数已满"));
        state->addMember(*it, userId, field(request, "zeroTierId"));
        return FakeReply::ok();
    };
    server.setHandler("POST", "/gameRooms/joinRoom", context.signedIn(join));
    server.setHandler("POST", "/gameRooms/initJoinRoom", context.signedIn(join));
    server.setHandler("POST", "/gameRooms/onReady",
                      context.signedIn([state](const RecordedRequest &request, const QString &userId) {
                          Room *room = state->roomOf(userId);
                          if (!room || room->id != field(request, "gameRoomId"))
                              return gameRoutesFailure(QStringLiteral("你不在该房间中"));
                          // The address the member's node was given is the one the others see.
                          const QString virtualIp = field(request, "virtualIp");
                          for (Member &m : room->members)
                              if (m.userId == userId && !virtualIp.isEmpty() && m.virtualIp != virtualIp) {
                                  m.virtualIp = virtualIp;
                                  state->readied(*room, userId);
                              }
                          QJsonObject reply{{"gameId", room->gameId}};
                          for (const Member &m : room->members)
                              if (m.userId == room->ownerId) {
                                  reply.insert("roomKingIp", m.virtualIp);
                                  reply.insert("zeroUid", m.zeroTierId);
                              }
                          return FakeReply::ok(reply);
                      }));
    server.setHandler(
        "GET", "/gameRooms/initGameRooms", context.signedIn([state](const RecordedRequest &, const QString &userId) {
            const Room *room = state->roomOf(userId);
            if (!room)
                return FakeReply::ok();
            return FakeReply::ok(
                QJsonObject{{"gameRoomId", room->id},
                            {"node", nodeConfiguration(userId)},
                            {"nwid", room->nwid},
                            {"password", room->password.isEmpty() ? QJsonValue() : QJsonValue(room->password)}});
        }));
    server.setHandler("POST", "/gameRooms/updateRoom", asOwner([state](Room &room, const RecordedRequest &request) {
                          const QJsonObject body = request.json().toObject();
                          const int maxHeadcount = body.value("maxHeadcount").toInt();
                          if (maxHeadcount < room.members.size() || maxHeadcount > 64)
                              return gameRoutesFailure(QStringLiteral("房间人数不能少于当前人数"));
                          room.title = body.value("title").toString();
                          // No password (null) keeps the room's; the owner cannot remove it here.
                          if (body.value("password").isString() && !body.value("password").toString().isEmpty())
                              room.password = body.value("password").toString();
                          room.maxHeadcount = maxHeadcount;
                          state->hallChanged(room, QStringLiteral("updateRoom"));
                          return FakeReply::ok();
                      }));
    server.setHandler("POST", "/gameRooms/kingTransfer", asOwner([state](Room &room, const RecordedRequest &request) {
                          const QString next = field(request, "userId");
                          const bool member = std::any_of(room.members.cbegin(), room.members.cend(),
                                                          [&](const Member &m) { return m.userId == next; });
                          if (!member)
                              return gameRoutesFailure(QStringLiteral("该用户不在房间中"));
                          room.ownerId = next;
                          state->ownerChanged(room);
                          state->hallChanged(room, QStringLiteral("updateRoom"));
                          return FakeReply::ok();
                      }));
    server.setHandler("POST", "/gameRooms/allowJoinSetting",
                      asOwner([state](Room &room, const RecordedRequest &request) {
                          room.isAllowJoin = request.json().toObject().value("isAllowJoin").toBool();
                          state->hallChanged(room, QStringLiteral("updateRoom"));
                          return FakeReply::ok();
                      }));
    server.setHandler("GET", "/gameRooms/getRoomInfo",
                      context.signedIn([state, &server](const RecordedRequest &request, const QString &) {
                          const auto it = state->rooms.constFind(queryValue(request, "gameRoomId"));
                          if (it == state->rooms.cend())
                              return gameRoutesFailure(QStringLiteral("房间不存在"));
                          const DemoGame *game = findGame(it->gameId);
                          const DemoNode *node = findNode(it->nodeId);
                          return FakeReply::ok(
                              QJsonObject{{"id", it->id},
                                          {"gameRoomName", it->title},
                                          {"maxHeadcount", it->maxHeadcount},
                                          {"roomNo", it->roomNo},
                                          {"roomShareCode", it->shareCode},
                                          {"isAllowJoin", it->isAllowJoin},
                                          {"gameId", it->gameId},
                                          {"gameName", game->title},
                                          {"gameIcon", pictureUrl(server.baseUrl(), *game, "icon")},
                                          {"gameBackground", pictureUrl(server.baseUrl(), *game, "background")},
                                          {"gameSummary", game->summary},
                                          {"gameIntroduction", game->introduction},
                                          {"gameTutorialAddress", QJsonValue::Null},
                                          {"nodeName", node ? QJsonValue(node->name) : QJsonValue()},
                                          {"joinUserTotal", it->members.size()}});
                      }));
    server.setHandler(
        "GET", "/gameRooms/getRoomInfoByShareCode",
        context.signedIn([state, userJson, &server](const RecordedRequest &request, const QString &userId) {
            const Room *room = state->byShareCode(queryValue(request, "roomShareCode"));
            if (!room)
                return gameRoutesFailure(QStringLiteral("分享码无效或房间已解散"));
            const DemoGame *game = findGame(room->gameId);
            const QJsonObject owner = userJson(room->ownerId);
            return FakeReply::ok(
                QJsonObject{{"id", room->id},
                            {"gameRoomName", room->title},
                            {"maxHeadcount", room->maxHeadcount},
                            {"joinCount", room->members.size()},
                            {"roomNo", room->roomNo},
                            {"password", room->password.isEmpty() ? QJsonValue() : QJsonValue(room->password)},
                            {"gameName", game->title},
                            {"gameIcon", pictureUrl(server.baseUrl(), *game, "icon")},
                            {"nickname", owner.value("nickname")},
                            {"nicknameCode", owner.value("nicknameCode")},
                            {"headPortrait", owner.value("headPortrait")},
                            {"nwid", room->nwid},
                            {"node", nodeConfiguration(userId)}});
        }));
    server.setHandler("GET", "/gameRooms/getRoomTotal/*",
                      context.signedIn([state](const RecordedRequest &request, const QString &) {
                          return FakeReply::ok(state->totals(request.path.section(QLatin1Char('/'), 3)));
                      }));

    // Members.
    server.setHandler("GET", "/gameRoomUsers/getGameRoomUsers",
                      context.signedIn([state, userJson](const RecordedRequest &request, const QString &) {
                          const auto it = state->rooms.constFind(queryValue(request, "gameRoomId"));
                          if (it == state->rooms.cend())
                              return gameRoutesFailure(QStringLiteral("房间不存在"));
                          QJsonArray users;
                          for (const Member &m : it->members) {
                              const QJsonObject user = userJson(m.userId);
                              users.append(QJsonObject{{"virtualIp", m.virtualIp},
                                                       {"latency", m.latency},
                                                       {"isDirectMode", m.isDirectMode},
                                                       {"isRoomKing", m.userId == it->ownerId ? 1 : 0},
                                                       {"userId", m.userId},
                                                       {"nickname", user.value("nickname").toString()},
                                                       {"nicknameCode", user.value("nicknameCode").toString()},
                                                       {"headPortrait", user.value("headPortrait").toString()},
                                                       {"isOnline", true}});
                          }
                          return FakeReply::ok(users);
                      }));
    server.setHandler("POST", "/gameRoomUsers/removeUser", asOwner([state](Room &room, const RecordedRequest &request) {
                          const QString userId = field(request, "userId");
                          if (userId == room.ownerId)
                              return gameRoutesFailure(QStringLiteral("不能移除房主"));
                          const bool listed =
                              room.members.removeIf([&](const Member &m) { return m.userId == userId; }) > 0;
                          if (!listed)
                              return gameRoutesFailure(QStringLiteral("该用户不在房间中"));
                          state->memberLeft(room, userId);
                          state->kicked(room, userId);
                          return FakeReply::ok();
                      }));
    server.setHandler("POST", "/gameRoomUsers/exitRoom",
                      context.signedIn([state](const RecordedRequest &, const QString &userId) {
                          state->leave(userId);
                          return FakeReply::ok();
                      }));

    // Room chat, pages newest first.
    server.setHandler(
        "GET", "/gameRoomChat/getGameRoomChat",
        context.signedIn([state](const RecordedRequest &request, const QString &) {
            const auto it = state->rooms.constFind(queryValue(request, "gameRoomId"));
            if (it == state->rooms.cend())
                return gameRoutesFailure(QStringLiteral("房间不存在"));
            const int page = qMax(1, queryValue(request, "currentPage").toInt());
            const int size = qBound(1, queryValue(request, "pageSize").toInt(), 100);
            const int total = static_cast<int>(it->chats.size());
            const int pages = (total + size - 1) / size;
            QJsonArray list;
            for (int i = total - 1 - (page - 1) * size; i >= qMax(0, total - page * size); --i)
                list.append(it->chats.at(i));
            return FakeReply::ok(
                QJsonObject{{"list", list}, {"isNested", page < pages}, {"totalCount", total}, {"totalPages", pages}});
        }));
    server.setHandler("POST", "/gameRoomChat/sendMessage",
                      context.signedIn([state, userJson](const RecordedRequest &request, const QString &userId) {
                          const QJsonObject body = request.json().toObject();
                          Room *room = state->roomOf(userId);
                          if (!room || room->id != body.value("gameRoomId").toString())
                              return gameRoutesFailure(QStringLiteral("你不在该房间中"));
                          const QString content = body.value("content").toString();
                          if (content.isEmpty())
                              return gameRoutesFailure(QStringLiteral("消息不能为空"));
                          const QJsonObject user = userJson(userId);
                          const bool system = body.value("isSystem").toBool();
                          room->chats.append(
                              QJsonObject{{"id", QStringLiteral("chat-%1").arg(state->nextChat++)},
                                          {"gameRoomId", room->id},
                                          {"type", body.value("type").toString(QStringLiteral("text"))},
                                          {"content", content},
                                          {"userId", userId},
                                          {"createTime", serverNow().toString(Qt::ISODateWithMs)},
                                          {"nickname", user.value("nickname").toString()},
                                          {"headPortrait", user.value("headPortrait").toString()},
                                          {"action", QJsonValue::Null},
                                          {"userType", system ? QStringLiteral("system") : QStringLiteral("user")}});
                          state->chatAdded(*room);
                          return FakeReply::ok();
                      }));
}
