#include "dev_context.h"
#include "invite_card_demo.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <memory>

using kivo::dev::DevContext;
using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

struct DemoFriend {
    QString userId;
    QString nickname;
    QString code;
    QString colour; // avatar tile
    bool online;
    QString sessionId;
};

const QList<DemoFriend> kFriends{
    {"20001", QStringLiteral("阿柯"), "2001", "#5865F2", true, "s-ake"},
    {"20002", QStringLiteral("小雨"), "2002", "#3BA55C", true, "s-xiaoyu"},
    {"20003", QStringLiteral("老周"), "2003", "#E67E22", false, "s-laozhou"},
    {"20004", QStringLiteral("木木"), "2004", "#9B59B6", false, "s-mumu"},
};
// A player whose name is markup: every screen shows it as the text it is.
const QString kMarkupUserId = QStringLiteral("20097");
const QString kMarkupName =
    QStringLiteral("<font size=6 color=red>大号红字</font><h1>标题</h1><a href=\"http://127.0.0.1/\">链接</a>");

// The friend who answers every message after a second.
const QString kAnswering = QStringLiteral("s-ake");
constexpr int kAnswerDelayMs = 1000;

// Players of the demo group who are not the member's friends.
constexpr int kExtraMembers = 22;
constexpr int kFirstExtraMember = 20100;

QString avatarUrl(const QString &base, const QString &id) {
    return base + QStringLiteral("/friendPicture/") + id + ".svg";
}

QByteArray avatarSvg(const QString &colour, const QString &letter) {
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96' viewBox='0 0 96 96'>"
                          "<rect width='96' height='96' fill='%1'/><text x='48' y='62' font-size='44' fill='#FFFFFF' "
                          "text-anchor='middle' font-family='sans-serif'>%2</text></svg>")
        .arg(colour, letter.toHtmlEscaped())
        .toUtf8();
}

QString deltaText(const QString &text) {
    const QJsonArray ops{QJsonObject{{"insert", text + "\n"}}};
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

// The list preview of a Delta document: its text, pictures as "[图片]".
QString preview(const QString &content) {
    const QJsonArray ops = QJsonDocument::fromJson(content.toUtf8()).array();
    if (ops.isEmpty())
        return content;
    QString text;
    for (const QJsonValue &op : ops) {
        const QJsonValue insert = op.toObject().value("insert");
        text += insert.isString() ? insert.toString() : QStringLiteral("[图片]");
    }
    return text.simplified();
}

struct Conversations {
    QMap<QString, QJsonObject> sessions; // id -> FriendSession
    QMap<QString, QStringList> members;  // group id -> member user ids, in joining order
    int nextGroup = 1;
    QMap<QString, QList<QJsonObject>> records; // id -> records, oldest first
    QStringList order;                         // newest activity first
    int nextRecord = 1;

    QJsonObject record(const QString &sessionId, const QJsonObject &user, const QString &content, const QDateTime &time,
                       const QString &type = QStringLiteral("text")) {
        return {{"id", QStringLiteral("r%1").arg(nextRecord++)},
                {"sessionId", sessionId},
                {"content", content},
                {"type", type},
                {"createTime", time.toString(Qt::ISODate)},
                {"user", user}};
    }
    // The friend or private conversation with a user (a group member record), opened again when it was
    // closed, else a new private one.
    QJsonObject oneToOne(const QJsonObject &user, const QString &base) {
        const QString userId = user.value("userId").toString();
        QString id;
        for (auto it = sessions.cbegin(); it != sessions.cend() && id.isEmpty(); ++it)
            if (it->value("type").toString() != QLatin1String("group") && it->value("userId").toString() == userId)
                id = it.key();
        if (id.isEmpty()) {
            id = QStringLiteral("p-") + userId;
            sessions.insert(id, QJsonObject{{"id", id},
                                            {"type", "private"},
                                            {"lastMessage", QJsonValue::Null},
                                            {"lastTime", QJsonValue::Null},
                                            {"userId", userId},
                                            {"title", user.value("nickname")},
                                            {"picture", user.value("headPortrait").toString(avatarUrl(base, userId))},
                                            {"userNum", QJsonValue::Null},
                                            {"online", user.value("online").toBool()}});
        }
        if (!order.contains(id))
            order.prepend(id);
        return sessions.value(id);
    }
    void append(const QJsonObject &record) {
        const QString id = record.value("sessionId").toString();
        records[id].append(record);
        QJsonObject &session = sessions[id];
        session.insert("lastMessage", preview(record.value("content").toString()));
        session.insert("lastTime", record.value("createTime"));
        order.removeAll(id);
        order.prepend(id);
    }
};

// Friends made during this run by an accepted request, each with the conversation of the two.
struct Friendship {
    QString a;
    QString b;
    QString sessionId;
    QString otherThan(const QString &userId) const { return userId == a ? b : a; }
    bool joins(const QString &userId) const { return userId == a || userId == b; }
};

// A one-to-one conversation between two accounts is seen by each as the conversation with the other.
QJsonObject sessionAsSeenBy(QJsonObject session, const QList<Friendship> &friendships, const QString &viewer,
                            const QMap<QString, QJsonObject> &users, const QString &base) {
    for (const Friendship &f : friendships)
        if (f.sessionId == session.value("id").toString()) {
            const QString other = f.otherThan(viewer);
            const QJsonObject user = users.value(other);
            session.insert("userId", other);
            session.insert("title", user.value("nickname").toString());
            session.insert("picture", user.value("headPortrait").toString(avatarUrl(base, other)));
            session.insert("online", true);
        }
    return session;
}

bool hiddenFrom(const QString &sessionId, const QList<Friendship> &friendships, const QString &viewer) {
    return std::any_of(friendships.cbegin(), friendships.cend(),
                       [&](const Friendship &f) { return f.sessionId == sessionId && !f.joins(viewer); });
}

QJsonObject userOf(const DemoFriend &f, const QString &base) {
    return {{"id", f.userId}, {"nickname", f.nickname}, {"headPortrait", avatarUrl(base, f.userId)}};
}

void seed(Conversations &c, const QString &base, const QJsonObject &me) {
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList lines{QStringLiteral("今晚开黑吗？"), QStringLiteral("来，我建好房间了"),
                            QStringLiteral("等我五分钟"),   QStringLiteral("这局打得不错"),
                            QStringLiteral("再来一局"),     QStringLiteral("我去倒杯水"),
                            QStringLiteral("房间号发你了"), QStringLiteral("延迟有点高，换个节点试试")};
    auto addSession = [&](const QString &id, const QString &type, const QString &title, const QJsonValue &userId,
                          const QString &picture, bool online) {
        c.sessions.insert(id, QJsonObject{{"id", id},
                                          {"type", type},
                                          {"lastMessage", QJsonValue::Null},
                                          {"lastTime", QJsonValue::Null},
                                          {"userId", userId},
                                          {"title", title},
                                          {"picture", picture},
                                          {"userNum", QJsonValue::Null},
                                          {"online", online}});
        c.order.append(id);
    };
    for (const DemoFriend &f : kFriends)
        addSession(f.sessionId, "friend", f.nickname, f.userId, avatarUrl(base, f.userId), f.online);
    addSession("s-private", "private", QStringLiteral("路过的玩家"), "20009", avatarUrl(base, "20009"), false);
    addSession("s-group", "group", QStringLiteral("周末开黑群"), QJsonValue::Null, avatarUrl(base, "group"), false);
    addSession("s-markup", "private", kMarkupName, kMarkupUserId, avatarUrl(base, kMarkupUserId), false);

    // Several pages of history with the answering friend, a page with the others.
    const DemoFriend &ake = kFriends.first();
    for (int i = 0; i < 130; ++i) {
        const QDateTime time = now.addSecs(-60L * (130 - i) * 37);
        const bool mine = i % 3 == 1;
        c.append(c.record(ake.sessionId, mine ? me : userOf(ake, base),
                          deltaText(lines[i % lines.size()] + QStringLiteral("（%1）").arg(i + 1)), time));
    }
    for (int f = 1; f < kFriends.size(); ++f) {
        for (int i = 0; i < 6; ++i)
            c.append(c.record(kFriends[f].sessionId, i % 2 ? me : userOf(kFriends[f], base),
                              deltaText(lines[(i + f) % lines.size()]), now.addDays(-f - 1).addSecs(i * 90)));
    }
    // Invitation cards near the end of the answering friend's history.
    const auto invites = kivo::dev::demoInviteMessages(base);
    for (qsizetype i = 0; i < invites.size(); ++i)
        c.append(c.record(ake.sessionId, userOf(ake, base), invites[i].second, now.addSecs(-60L * (30 - 5 * i)),
                          invites[i].first));
    c.append(c.record(ake.sessionId, userOf(ake, base), deltaText(QStringLiteral("快来！")), now.addSecs(-5 * 60)));
    const QJsonObject stranger{
        {"id", "20009"}, {"nickname", QStringLiteral("路过的玩家")}, {"headPortrait", avatarUrl(base, "20009")}};
    c.append(
        c.record("s-private", stranger, deltaText(QStringLiteral("你好，可以一起玩吗？")), now.addSecs(-3 * 3600)));
    // A video served by this server, and one whose address nobody answers.
    const QJsonArray videos{QJsonObject{{"insert", QStringLiteral("上局的回放\n")}},
                            QJsonObject{{"insert", QJsonObject{{"video", base + "/demoMedia/clip.webm"}}}},
                            QJsonObject{{"insert", QStringLiteral("\n这个打不开\n")}},
                            QJsonObject{{"insert", QJsonObject{{"video", "http://127.0.0.1:1/clip.webm"}}}},
                            QJsonObject{{"insert", "\n"}}};
    c.append(c.record("s-private", stranger, QString::fromUtf8(QJsonDocument(videos).toJson(QJsonDocument::Compact)),
                      now.addSecs(-3 * 3600 + 60)));
    const QJsonObject markup{
        {"id", kMarkupUserId}, {"nickname", kMarkupName}, {"headPortrait", avatarUrl(base, kMarkupUserId)}};
    c.append(c.record("s-markup", markup, deltaText(QStringLiteral("<b>加粗</b>只是文字")), now.addSecs(-4 * 3600)));
    for (int i = 0; i < 60; ++i) {
        const DemoFriend &f = kFriends[i % kFriends.size()];
        c.append(c.record("s-group", i % 5 == 4 ? me : userOf(f, base), deltaText(lines[(i * 3) % lines.size()]),
                          now.addSecs(-60L * (60 - i) * 11)));
    }
    c.order.removeAll(kAnswering);
    c.order.prepend(kAnswering);

    // Enough members for the panel to load a second page.
    QStringList members{me.value("id").toString()};
    for (const DemoFriend &f : kFriends)
        members.append(f.userId);
    for (int i = 0; i < kExtraMembers; ++i)
        members.append(QString::number(kFirstExtraMember + i));
    c.members.insert("s-group", members);
}

QJsonObject friendInfo(const DemoFriend &f, const QString &base) {
    return {{"sessionId", f.sessionId},
            {"userId", f.userId},
            {"nickname", f.nickname},
            {"nicknameCode", f.code},
            {"headPortrait", avatarUrl(base, f.userId)},
            {"isOnline", f.online}};
}

QJsonObject page(const QJsonArray &items, int currentPage, int pageSize) {
    const int from = (currentPage - 1) * pageSize;
    QJsonArray list;
    for (int i = qMax(0, from); i < qMin(int(items.size()), from + pageSize); ++i)
        list.append(items[i]);
    const int total = int(items.size());
    return {{"list", list},
            {"isNested", from + pageSize < total},
            {"totalCount", total},
            {"totalPages", (total + pageSize - 1) / qMax(1, pageSize)}};
}

int queryInt(const RecordedRequest &request, const char *key, int fallback) {
    bool ok = false;
    const int value = request.query.queryItemValue(key).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

// Friends and conversations of the demo account: four friends (two online), private and group
// conversations with history, sending that pushes "chat_new_msg" and "chat_update_session", and a
// friend who answers.
KIVO_DEV_ROUTES(friends) {
    auto &server = context.server;
    auto state = std::make_shared<Conversations>();
    auto seeded = std::make_shared<bool>(false);
    DevContext *ctx = &context;
    const auto me = [ctx, &server](const QString &userId) {
        const QJsonObject user = ctx->users.value(userId);
        return QJsonObject{{"id", userId},
                           {"nickname", user.value("nickname").toString()},
                           {"headPortrait", user.value("headPortrait")}};
    };
    const auto ensure = [state, seeded, me, &server](const QString &userId) {
        if (!*seeded) {
            *seeded = true;
            seed(*state, server.baseUrl(), me(userId));
        }
    };

    server.setHandler("GET", "/demoMedia/clip.webm", [](const RecordedRequest &) {
        QFile clip(QStringLiteral(":/test-media/clip.webm"));
        return clip.open(QIODevice::ReadOnly) ? FakeReply::raw(clip.readAll(), 200, "video/webm")
                                              : FakeReply::raw("missing", 404);
    });

    server.setHandler("GET", "/friendPicture/*", [](const RecordedRequest &request) {
        const QString id = request.path.section('/', -1).section('.', 0, 0);
        for (const DemoFriend &f : kFriends)
            if (f.userId == id)
                return FakeReply::raw(avatarSvg(f.colour, f.nickname.left(1)), 200, "image/svg+xml");
        if (id == QLatin1String("group"))
            return FakeReply::raw(avatarSvg("#16A085", QStringLiteral("群")), 200, "image/svg+xml");
        return FakeReply::raw(avatarSvg("#7F8C8D", QStringLiteral("路")), 200, "image/svg+xml");
    });

    auto friendships = std::make_shared<QList<Friendship>>();
    server.setHandler("GET", "/friendSession/getSessionList",
                      context.signedIn([state, ensure, friendships, ctx](const RecordedRequest &, const QString &id) {
                          ensure(id);
                          QJsonArray list;
                          for (const QString &sessionId : std::as_const(state->order))
                              if (!hiddenFrom(sessionId, *friendships, id))
                                  list.append(sessionAsSeenBy(state->sessions.value(sessionId), *friendships, id,
                                                              ctx->users, ctx->server.baseUrl()));
                          return FakeReply::ok(list);
                      }));
    server.setHandler(
        "GET", "/friendSession/getSessionItem/*",
        context.signedIn([state, ensure, friendships, ctx](const RecordedRequest &request, const QString &id) {
            ensure(id);
            const QString sessionId = request.path.section('/', -1);
            if (!state->sessions.contains(sessionId) || hiddenFrom(sessionId, *friendships, id))
                return FakeReply::ok();
            return FakeReply::ok(
                sessionAsSeenBy(state->sessions.value(sessionId), *friendships, id, ctx->users, ctx->server.baseUrl()));
        }));
    const auto dropSession = [state](const RecordedRequest &request, const QString &) {
        const QString sessionId = request.path.section('/', -1);
        state->order.removeAll(sessionId);
        return FakeReply::ok();
    };
    server.setHandler("POST", "/friendSession/closeSession/*", context.signedIn(dropSession));
    server.setHandler("POST", "/friendSession/exitGroup/*", context.signedIn(dropSession));
    const auto memberOf = [ctx, &server](const QString &userId) {
        QJsonObject member{{"role", QJsonValue::Null}, {"userId", userId}};
        for (const DemoFriend &f : kFriends)
            if (f.userId == userId) {
                member.insert("nickname", f.nickname);
                member.insert("nicknameCode", f.code);
                member.insert("headPortrait", avatarUrl(server.baseUrl(), f.userId));
                member.insert("online", f.online);
                return member;
            }
        if (ctx->users.contains(userId)) {
            const QJsonObject user = ctx->users.value(userId);
            member.insert("nickname", user.value("nickname").toString());
            member.insert("nicknameCode", user.value("nicknameCode").toString());
            member.insert("headPortrait", user.value("headPortrait"));
            member.insert("online", true);
            return member;
        }
        member.insert("nickname", QStringLiteral("玩家%1").arg(userId.right(3)));
        member.insert("nicknameCode", userId.right(4));
        member.insert("headPortrait", avatarUrl(server.baseUrl(), userId));
        member.insert("online", userId.toInt() % 3 == 0);
        return member;
    };
    server.setHandler("GET", "/friendSession/getGroupUsers",
                      context.signedIn([state, ensure, memberOf](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          QJsonArray members;
                          for (const QString &userId : state->members.value(request.query.queryItemValue("sessionId")))
                              members.append(memberOf(userId));
                          return FakeReply::ok(
                              page(members, queryInt(request, "currentPage", 1), queryInt(request, "pageSize", 20)));
                      }));
    server.setHandler("POST", "/friendSession/reviseTitle",
                      context.signedIn([state, ensure, &server](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          const QJsonObject body = request.json().toObject();
                          const QString sessionId = body.value("sessionId").toString();
                          const QString title = body.value("title").toString().trimmed();
                          if (!state->members.contains(sessionId))
                              return FakeReply::fail(500, QStringLiteral("群组不存在"));
                          if (title.isEmpty())
                              return FakeReply::fail(500, QStringLiteral("群组名称不能为空"));
                          state->sessions[sessionId].insert("title", title);
                          server.sendJson("chat_update_session", QJsonObject{{"sessionId", sessionId}});
                          return FakeReply::ok();
                      }));
    server.setHandler("POST", "/friendSession/addUserGroup",
                      context.signedIn([state, ensure, &server](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          const QJsonObject body = request.json().toObject();
                          const QString sessionId = body.value("sessionId").toString();
                          if (!state->members.contains(sessionId))
                              return FakeReply::fail(500, QStringLiteral("群组不存在"));
                          QStringList &members = state->members[sessionId];
                          for (const QJsonValue &userId : body.value("userIds").toArray())
                              if (!members.contains(userId.toString()))
                                  members.append(userId.toString());
                          server.sendJson("chat_update_session", QJsonObject{{"sessionId", sessionId}});
                          return FakeReply::ok();
                      }));
    server.setHandler(
        "POST", "/friendSession/createGroup",
        context.signedIn([state, ensure, memberOf, &server](const RecordedRequest &request, const QString &id) {
            ensure(id);
            QStringList members{id};
            QStringList names;
            for (const QJsonValue &userId : request.json().toObject().value("userIds").toArray())
                if (!members.contains(userId.toString())) {
                    members.append(userId.toString());
                    names.append(memberOf(userId.toString()).value("nickname").toString());
                }
            if (members.size() < 2)
                return FakeReply::fail(500, QStringLiteral("请选择好友"));
            if (members.size() == 2) {
                // One other user: the one-to-one conversation with them, made when there is none yet.
                const QJsonObject session = state->oneToOne(memberOf(members.last()), server.baseUrl());
                server.sendJson("chat_update_session", QJsonObject{{"sessionId", session.value("id")}});
                return FakeReply::ok(session);
            }
            const QString sessionId = QStringLiteral("g-%1").arg(state->nextGroup++);
            const QJsonObject session{{"id", sessionId},
                                      {"type", "group"},
                                      {"lastMessage", QJsonValue::Null},
                                      {"lastTime", QJsonValue::Null},
                                      {"userId", QJsonValue::Null},
                                      {"title", names.mid(0, 3).join(QStringLiteral("、"))},
                                      {"picture", avatarUrl(server.baseUrl(), "group")},
                                      {"userNum", QJsonValue::Null},
                                      {"online", false}};
            state->sessions.insert(sessionId, session);
            state->members.insert(sessionId, members);
            state->order.prepend(sessionId);
            return FakeReply::ok(session);
        }));

    server.setHandler("GET", "/friendRecord/getFriendRecord",
                      context.signedIn([state, ensure](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          const QList<QJsonObject> records =
                              state->records.value(request.query.queryItemValue("sessionId"));
                          QJsonArray newestFirst;
                          for (auto it = records.crbegin(); it != records.crend(); ++it)
                              newestFirst.append(*it);
                          return FakeReply::ok(page(newestFirst, queryInt(request, "currentPage", 1),
                                                    queryInt(request, "pageSize", 50)));
                      }));
    server.setHandler("POST", "/friendRecord/doSend",
                      context.signedIn([state, ensure, me, &server](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          const QJsonObject body = request.json().toObject();
                          const QString sessionId = body.value("sessionId").toString();
                          if (!state->sessions.contains(sessionId))
                              return FakeReply::fail(500, QStringLiteral("会话不存在"));
                          const QJsonObject record =
                              state->record(sessionId, me(id), body.value("content").toString(),
                                            QDateTime::currentDateTime(), body.value("type").toString("text"));
                          state->append(record);
                          server.sendJson("chat_new_msg", record);
                          server.sendJson("chat_update_session", QJsonObject{{"sessionId", sessionId}});
                          if (sessionId == kAnswering) {
                              const QString base = server.baseUrl();
                              QTimer::singleShot(kAnswerDelayMs, &server, [state, sessionId, base, &server] {
                                  const QJsonObject answer = state->record(sessionId, userOf(kFriends.first(), base),
                                                                           deltaText(QStringLiteral("收到！马上上线")),
                                                                           QDateTime::currentDateTime());
                                  state->append(answer);
                                  server.sendJson("chat_new_msg", answer);
                                  server.sendJson("chat_update_session", QJsonObject{{"sessionId", sessionId}});
                              });
                          }
                          return FakeReply::ok();
                      }));

    // Friends removed during this run, and the requests made both ways.
    auto removed = std::make_shared<QSet<QString>>();
    auto asks = std::make_shared<QJsonArray>();
    const auto friendPage = [&server, removed, friendships, ctx](bool onlineOnly) {
        return [&server, onlineOnly, removed, friendships, ctx](const RecordedRequest &request, const QString &id) {
            const QString keyword = request.query.queryItemValue("keyword");
            QJsonArray items;
            for (const DemoFriend &f : kFriends)
                if (!removed->contains(f.userId) && (!onlineOnly || f.online) &&
                    (keyword.isEmpty() || f.nickname.contains(keyword)))
                    items.append(friendInfo(f, server.baseUrl()));
            // Accounts made friends here are online while the server runs.
            for (const Friendship &f : std::as_const(*friendships)) {
                if (!f.joins(id))
                    continue;
                const QString other = f.otherThan(id);
                const QJsonObject user = ctx->users.value(other);
                const QString nickname = user.value("nickname").toString();
                if (keyword.isEmpty() || nickname.contains(keyword))
                    items.append(QJsonObject{{"sessionId", f.sessionId},
                                             {"userId", other},
                                             {"nickname", nickname},
                                             {"nicknameCode", user.value("nicknameCode").toString()},
                                             {"headPortrait", user.value("headPortrait")},
                                             {"isOnline", true}});
            }
            return FakeReply::ok(page(items, queryInt(request, "currentPage", 1), queryInt(request, "pageSize", 20)));
        };
    };
    server.setHandler("GET", "/friendRelation/friendOnlinePage", context.signedIn(friendPage(true)));
    server.setHandler("GET", "/friendRelation/friendPage", context.signedIn(friendPage(false)));
    server.setHandler(
        "POST", "/friendRelation/deleteFriend/*",
        context.signedIn([removed, friendships, state](const RecordedRequest &request, const QString &id) {
            const QString other = request.path.section('/', -1);
            removed->insert(other);
            for (qsizetype i = friendships->size() - 1; i >= 0; --i)
                if (friendships->at(i).joins(id) && friendships->at(i).otherThan(id) == other) {
                    state->order.removeAll(friendships->at(i).sessionId);
                    friendships->removeAt(i);
                }
            return FakeReply::ok();
        }));
    auto asksSeeded = std::make_shared<QSet<QString>>();
    // Who a user is on a request card: a demo friend, an account of this server, or the bare id.
    const auto cardOf = [ctx, &server](const QString &userId) {
        for (const DemoFriend &f : kFriends)
            if (f.userId == userId)
                return QJsonObject{{"nickname", f.nickname},
                                   {"nicknameCode", f.code},
                                   {"headPortrait", avatarUrl(server.baseUrl(), f.userId)}};
        const QJsonObject user = ctx->users.value(userId);
        return QJsonObject{{"nickname", user.value("nickname").toString(userId)},
                           {"nicknameCode", user.value("nicknameCode").toString()},
                           {"headPortrait", user.value("headPortrait")}};
    };
    const auto askList = [asks, asksSeeded, cardOf](bool mine) {
        return [asks, asksSeeded, cardOf, mine](const RecordedRequest &, const QString &id) {
            if (!asksSeeded->contains(id)) {
                // One open request to each member, so the received list has something to answer.
                asksSeeded->insert(id);
                asks->append(
                    QJsonObject{{"id", QStringLiteral("ask-markup-%1").arg(id)},
                                {"userId", kMarkupUserId},
                                {"userIdTo", id},
                                {"state", "wait"},
                                {"content", QStringLiteral("<h1>加我</h1><img src=\"http://127.0.0.1/x.png\">")},
                                {"createTime", QDateTime::currentDateTime().addSecs(-7200).toString(Qt::ISODate)},
                                {"nickname", kMarkupName},
                                {"nicknameCode", "<i>2097</i>"},
                                {"headPortrait", QJsonValue::Null}});
                asks->append(
                    QJsonObject{{"id", QStringLiteral("ask-demo-%1").arg(id)},
                                {"userId", "20099"},
                                {"userIdTo", id},
                                {"state", "wait"},
                                {"content", QStringLiteral("一起开黑吗？")},
                                {"createTime", QDateTime::currentDateTime().addSecs(-3600).toString(Qt::ISODate)},
                                {"nickname", QStringLiteral("路过的玩家")},
                                {"nicknameCode", "2099"},
                                {"headPortrait", QJsonValue::Null}});
            }
            // A request carries its sender's card; the sender's own list shows whom each went to.
            QJsonArray list;
            for (const QJsonValue &value : *asks) {
                QJsonObject ask = value.toObject();
                if ((mine ? ask["userId"] : ask["userIdTo"]).toString() != id)
                    continue;
                if (mine) {
                    const QJsonObject card = cardOf(ask.value("userIdTo").toString());
                    for (auto it = card.begin(); it != card.end(); ++it)
                        ask.insert(it.key(), it.value());
                }
                list.append(ask);
            }
            return FakeReply::ok(list);
        };
    };
    server.setHandler("GET", "/friendAsk/beAskList", context.signedIn(askList(false)));
    server.setHandler("GET", "/friendAsk/myAskList", context.signedIn(askList(true)));
    server.setHandler("POST", "/friendAsk/friendRequest",
                      context.signedIn([asks, cardOf](const RecordedRequest &request, const QString &id) {
                          const QJsonObject body = request.json().toObject();
                          const QString to = body.value("userIdTo").toString();
                          if (to.isEmpty())
                              return FakeReply::fail(500, QStringLiteral("用户不存在"));
                          QJsonObject ask{{"id", QStringLiteral("ask-%1").arg(asks->size() + 1)},
                                          {"userId", id},
                                          {"userIdTo", to},
                                          {"state", "wait"},
                                          {"content", body.value("content").toString()},
                                          {"createTime", QDateTime::currentDateTime().toString(Qt::ISODate)}};
                          const QJsonObject sender = cardOf(id);
                          for (auto it = sender.begin(); it != sender.end(); ++it)
                              ask.insert(it.key(), it.value());
                          asks->append(ask);
                          return FakeReply::ok();
                      }));
    server.setHandler(
        "POST", "/friendAsk/acceptOrRefuse",
        context.signedIn([asks, friendships, state, ctx](const RecordedRequest &request, const QString &id) {
            const QJsonObject body = request.json().toObject();
            for (qsizetype i = 0; i < asks->size(); ++i) {
                QJsonObject ask = asks->at(i).toObject();
                if (ask.value("id") != body.value("id") || ask.value("userIdTo").toString() != id)
                    continue;
                ask.insert("state", body.value("state"));
                asks->replace(i, ask);
                // Accepted between two accounts of this server: friends, with a conversation.
                const QString from = ask.value("userId").toString();
                const bool already = std::any_of(friendships->cbegin(), friendships->cend(),
                                                 [&](const Friendship &f) { return f.joins(id) && f.joins(from); });
                if (body.value("state").toString() != QLatin1String("ok") || already || !ctx->users.contains(from) ||
                    from == id)
                    continue;
                const QString sessionId = QStringLiteral("f-%1-%2").arg(from, id);
                state->sessions.insert(sessionId, QJsonObject{{"id", sessionId},
                                                              {"type", "friend"},
                                                              {"lastMessage", QJsonValue::Null},
                                                              {"lastTime", QJsonValue::Null},
                                                              {"userId", from},
                                                              {"title", QString()},
                                                              {"picture", QString()},
                                                              {"userNum", QJsonValue::Null},
                                                              {"online", true}});
                state->order.prepend(sessionId);
                friendships->append(Friendship{from, id, sessionId});
            }
            return FakeReply::ok(true);
        }));
    // The black list of each member: one blocked demo user to start with.
    auto blocked = std::make_shared<QMap<QString, QJsonArray>>();
    const auto blockedOf = [blocked, &server](const QString &id) -> QJsonArray & {
        if (!blocked->contains(id))
            blocked->insert(
                id,
                QJsonArray{QJsonObject{{"id", "bl-1"},
                                       {"userId", id},
                                       {"beUserId", "20098"},
                                       {"createTime", QDateTime::currentDateTime().addDays(-2).toString(Qt::ISODate)},
                                       {"nickname", QStringLiteral("捣乱的玩家")},
                                       {"nicknameCode", "2098"},
                                       {"headPortrait", ""}},
                           QJsonObject{{"id", "bl-2"},
                                       {"userId", id},
                                       {"beUserId", kMarkupUserId},
                                       {"createTime", QDateTime::currentDateTime().addDays(-1).toString(Qt::ISODate)},
                                       {"nickname", kMarkupName},
                                       {"nicknameCode", "<i>2097</i>"},
                                       {"headPortrait", avatarUrl(server.baseUrl(), kMarkupUserId)}}});
        return (*blocked)[id];
    };
    server.setHandler("GET", "/userBlacklist/getBlacklist",
                      context.signedIn([blockedOf](const RecordedRequest &request, const QString &id) {
                          return FakeReply::ok(page(blockedOf(id), queryInt(request, "currentPage", 1),
                                                    queryInt(request, "pageSize", 20)));
                      }));
    server.setHandler("POST", "/userBlacklist/removeFromBlacklist/*",
                      context.signedIn([blockedOf](const RecordedRequest &request, const QString &id) {
                          QJsonArray &list = blockedOf(id);
                          const QString entry = request.path.section('/', -1);
                          for (qsizetype i = list.size() - 1; i >= 0; --i)
                              if (list.at(i)["id"].toString() == entry)
                                  list.removeAt(i);
                          return FakeReply::ok();
                      }));
    server.setHandler("POST", "/userBlacklist/addToBlacklist/*",
                      context.signedIn([blockedOf](const RecordedRequest &request, const QString &id) {
                          QJsonArray &list = blockedOf(id);
                          const QString user = request.path.section('/', -1);
                          list.append(QJsonObject{{"id", QStringLiteral("bl-%1-%2").arg(user).arg(list.size() + 1)},
                                                  {"userId", id},
                                                  {"beUserId", user},
                                                  {"createTime", QDateTime::currentDateTime().toString(Qt::ISODate)},
                                                  {"nickname", user},
                                                  {"nicknameCode", ""},
                                                  {"headPortrait", ""}});
                          return FakeReply::ok();
                      }));
}
