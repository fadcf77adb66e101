#include "dev_clock.h"
#include "dev_context.h"
#include "game_room_state.h"
#include "member_push.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebSocket>

using kivo::dev::DevContext;
using kivo::dev::Member;
using kivo::dev::Room;
using kivo::dev::RoomState;
using kivo::dev::serverNow;

namespace {

// A member who drops into the signed-in user's room shortly after they enter, so the page moves.
const QString kVisitorId = QStringLiteral("20009");

// When the visitor joins after a client entered, and greets after joining; "/dev/visitorPace" changes both.
struct VisitorPace {
    int joinMs = 3000;
    int greetMs = 2000;
};
constexpr int kLatencyTickMs = 5000;
constexpr int kHistoryLines = 120; // a bit over two pages of 50

QJsonObject memberJson(const Room &room, const Member &m, const QJsonObject &user) {
    return {{"virtualIp", m.virtualIp},
            {"latency", m.latency},
            {"isDirectMode", m.isDirectMode},
            {"isRoomKing", m.userId == room.ownerId ? 1 : 0},
            {"userId", m.userId},
            {"nickname", user.value("nickname").toString()},
            {"nicknameCode", user.value("nicknameCode").toString()},
            {"headPortrait", user.value("headPortrait").toString()},
            {"isOnline", true}};
}

QString roomDetailRoutesDeltaText(const QString &text) {
    const QJsonArray ops{QJsonObject{{"insert", text + QStringLiteral("\n")}}};
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

QJsonObject chatLine(RoomState &state, const Room &room, const QString &userId, const QJsonObject &user,
                     const QString &text, const QDateTime &time) {
    return {{"id", QStringLiteral("chat-%1").arg(state.nextChat++)},
            {"gameRoomId", room.id},
            {"type", "text"},
            {"content", roomDetailRoutesDeltaText(text)},
            {"userId", userId},
            {"createTime", time.toString(Qt::ISODateWithMs)},
            {"nickname", user.value("nickname").toString()},
            {"headPortrait", user.value("headPortrait").toString()},
            {"action", QJsonValue::Null},
            {"userType", "user"}};
}

Member *memberOf(Room &room, const QString &userId) {
    for (Member &m : room.members)
        if (m.userId == userId)
            return &m;
    return nullptr;
}

// A member's "upload_latency" report from its engine; other frames are not for this area.
void takeLatencyReport(RoomState &state, const DevContext &ctx, QWebSocket *socket, const QString &text) {
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    if (frame.value("type").toString() != QLatin1String("upload_latency"))
        return;
    const auto userId = kivo::dev::userIdOfSocket(ctx, socket);
    const QJsonObject report = frame.value("body").toObject();
    const auto it = state.rooms.find(report.value("gameRoomId").toString());
    if (!userId || it == state.rooms.end())
        return;
    Member *member = memberOf(*it, *userId);
    if (!member || !report.value("latency").isDouble())
        return;
    member->latency = report.value("latency").toInt();
    member->isDirectMode = report.value("isDirectMode").toBool(true);
    kivo::dev::pushToUsers(
        ctx, it->memberIds(), QStringLiteral("game_king_latency"),
        QJsonObject{{"userId", member->userId}, {"latency", member->latency}, {"isDirectMode", member->isDirectMode}});
}

} // namespace

// The room page's side of the rooms: member latencies, chat history, the pushes the page listens to
// and a visitor who joins and chats after the signed-in user enters a room.
KIVO_DEV_ROUTES(room_detail) {
    auto state = kivo::dev::sharedRoomState(context.server);
    auto &server = context.server;
    DevContext &ctx = context;
    if (!ctx.users.contains(kVisitorId)) {
        QJsonObject visitor = ctx.newUser(QStringLiteral("13800138109"));
        ctx.users.remove(visitor.value("id").toString());
        --ctx.nextUserNumber;
        visitor["id"] = kVisitorId;
        visitor["nickname"] = QStringLiteral("路过的玩家");
        visitor["nicknameCode"] = QStringLiteral("2009");
        ctx.users.insert(kVisitorId, visitor);
    }
    auto isClient = [&ctx](const QString &userId) {
        return std::any_of(ctx.tokens.cbegin(), ctx.tokens.cend(), [&](const QString &id) { return id == userId; });
    };
    // Room pushes reach the room's members only; the room page takes them without a room check.
    auto toMembers = [&ctx](const Room &room, const QString &type, const QJsonObject &body) {
        kivo::dev::pushToUsers(ctx, room.memberIds(), type, body);
    };
    auto pushJoin = [state, &ctx, toMembers](const Room &room, const QString &userId) {
        for (const Member &m : room.members)
            if (m.userId == userId)
                toMembers(room, QStringLiteral("game_user_join_room"), memberJson(room, m, ctx.users.value(userId)));
        // The owner's first join is the room's creation, which the lobby hears of as such.
        if (userId != room.ownerId)
            state->hallChanged(room, QStringLiteral("updateRoom"));
    };

    auto pace = std::make_shared<VisitorPace>();
    // POST /dev/visitorPace {"joinMs", "greetMs"}: how soon the visitor joins and greets from now on (0: on the
    // next turns), so a test sees a whole visit without waiting it out.
    server.setHandler("POST", "/dev/visitorPace", [pace](const kivo::test::RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const QJsonValue join = body.value("joinMs");
        const QJsonValue greet = body.value("greetMs");
        if (!join.isDouble() || !greet.isDouble() || join.toInt(-1) < 0 || greet.toInt(-1) < 0)
            return kivo::test::FakeReply::fail(400, QStringLiteral("joinMs 与 greetMs 必须是非负整数"));
        pace->joinMs = join.toInt();
        pace->greetMs = greet.toInt();
        return kivo::test::FakeReply::ok();
    });
    state->hooks.joined = [state, &ctx, &server, isClient, pushJoin, toMembers, pace](Room &room,
                                                                                      const QString &userId) {
        Member *joined = memberOf(room, userId);
        if (joined && userId != room.ownerId)
            joined->latency = 23; // a direct path; the visitor is the relayed one
        pushJoin(room, userId);
        if (!isClient(userId))
            return;
        // Someone else's room has been talking for a while; a new room starts silent.
        if (room.chats.isEmpty() && userId != room.ownerId) {
            const QDateTime start = serverNow().addSecs(-kHistoryLines * 60);
            const QString speakers[] = {room.ownerId, kVisitorId};
            for (int i = 0; i < kHistoryLines; ++i) {
                const QString speaker = speakers[i % 2];
                room.chats.append(chatLine(*state, room, speaker, ctx.users.value(speaker),
                                           QStringLiteral("第%1条聊天记录").arg(i + 1), start.addSecs(i * 60)));
            }
        }
        // The visitor drops in once and greets once per visit, however many clients are in the room: a greeting
        // for each client's join showed the same hello twice in a room two accounts had joined.
        const QString roomId = room.id;
        QTimer::singleShot(pace->joinMs, &server, [state, &ctx, &server, roomId, userId, pushJoin, toMembers, pace] {
            auto it = state->rooms.find(roomId);
            if (it == state->rooms.end() || !memberOf(*it, userId) || memberOf(*it, kVisitorId) ||
                it->members.size() >= it->maxHeadcount)
                return;
            state->leave(kVisitorId); // out of the room it visited before
            it = state->rooms.find(roomId);
            if (it == state->rooms.end())
                return;
            // Joined without the hook: the visitor's own join is pushed once, with its relayed path.
            it->members.append(Member{kVisitorId, RoomState::freeVirtualIp(*it), QString(), 86, false});
            pushJoin(*it, kVisitorId);
            const quint64 visit = ++state->visitorVisits;
            QTimer::singleShot(pace->greetMs, &server, [state, &ctx, roomId, toMembers, visit] {
                auto here = state->rooms.find(roomId);
                // Not when it has left, or gone on to another room, since.
                if (here == state->rooms.end() || !memberOf(*here, kVisitorId) || state->visitorVisits != visit)
                    return;
                here->chats.append(chatLine(*state, *here, kVisitorId, ctx.users.value(kVisitorId),
                                            QStringLiteral("来啦！等我一下，马上开游戏"), serverNow()));
                toMembers(*here, QStringLiteral("game_room_chat"), here->chats.last());
            });
        });
    };
    state->hooks.left = [state, toMembers](Room &room, const QString &userId) {
        toMembers(room, QStringLiteral("game_user_exit_room"), QJsonObject{{"id", userId}});
        state->hallChanged(room, QStringLiteral("exitRoom"));
    };
    // The owner's leave dissolves the room: everyone else is told to go, and the lobby drops it.
    state->hooks.dissolved = [state, &ctx](const Room &room) {
        QStringList others = room.memberIds();
        others.removeAll(room.ownerId);
        kivo::dev::pushToUsers(ctx, others, QStringLiteral("game_dissolution_room"),
                               QJsonObject{{"gameRoomId", room.id}});
        state->hallChanged(room, QStringLiteral("deleteRoom"));
    };
    state->hooks.ownerChanged = [toMembers](Room &room) {
        Member *owner = memberOf(room, room.ownerId);
        if (owner)
            owner->latency = 0;
        toMembers(room, QStringLiteral("game_king_transfer"),
                  QJsonObject{{"userId", room.ownerId},
                              {"gameRoomId", room.id},
                              {"virtualIp", owner ? owner->virtualIp : QString()},
                              {"zeroUid", owner ? owner->zeroTierId : QString()}});
    };
    // The member is announced again with the address its network was given; the pages take the address.
    state->hooks.readied = [&ctx, toMembers](Room &room, const QString &userId) {
        if (const Member *m = memberOf(room, userId))
            toMembers(room, QStringLiteral("game_user_join_room"), memberJson(room, *m, ctx.users.value(userId)));
    };
    state->hooks.chat = [toMembers](Room &room, const QJsonObject &line) {
        toMembers(room, QStringLiteral("game_room_chat"), line);
    };

    // The engines' latency reports: each member's latency to the owner, passed on to the room.
    QObject::connect(&server, &kivo::test::FakeApiServer::webSocketConnected, &server,
                     [state, &ctx](QWebSocket *socket) {
                         QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                                          [state, &ctx, socket](const QString &text) {
                                              takeLatencyReport(*state, ctx, socket, text);
                                          });
                     });

    // The demo members' latencies wander a little, as their engines' reports would; clients report their own.
    auto *ticker = new QTimer(&server);
    ticker->setInterval(kLatencyTickMs);
    QObject::connect(ticker, &QTimer::timeout, &server, [state, isClient, toMembers] {
        for (Room &room : state->rooms) {
            const bool watched = std::any_of(room.members.cbegin(), room.members.cend(),
                                             [&](const Member &m) { return isClient(m.userId); });
            if (!watched)
                continue;
            for (Member &m : room.members) {
                if (m.userId == room.ownerId || isClient(m.userId))
                    continue;
                const int base = m.isDirectMode ? 23 : 86;
                m.latency = base + QRandomGenerator::global()->bounded(-8, 9);
                toMembers(room, QStringLiteral("game_king_latency"),
                          QJsonObject{{"userId", m.userId}, {"latency", m.latency}, {"isDirectMode", m.isDirectMode}});
            }
        }
    });
    ticker->start();
}
