#include "dev_clock.h"
#include "dev_context.h"
#include "invite_card_demo.h"
#include "member_push.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

using kivo::dev::DevContext;
using kivo::dev::serverNow;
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

// The list preview of a message: a Delta document's text with pictures as "[图片]"; a card by its heading.
QString preview(const QString &content, const QString &type) {
    if (type == QLatin1String("channel_invite"))
        return QStringLiteral("[服务器邀请]");
    if (type == QLatin1String("game_invite"))
        return QStringLiteral("[联机邀请]");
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

QJsonObject sessionRecord(const QString &id, const QString &type, const QString &title, const QJsonValue &userId,
                          const QString &picture, bool online) {
    return {{"id", id},
            {"type", type},
            {"lastMessage", QJsonValue::Null},
            {"lastTime", QJsonValue::Null},
            {"userId", userId},
            {"title", title},
            {"picture", picture},
            {"userNum", QJsonValue::Null},
            {"online", online}};
}

// Every conversation, kept under a key: "<owner>/<id>" for one of an account's own demo conversations (each
// account has its own copy of the demo data), the bare id for one that accounts of this server share. Clients see
// only the id; each account sees its own copies and the shared conversations it is in.
struct Conversations {
    QMap<QString, QJsonObject> sessions;       // key -> FriendSession
    QMap<QString, QStringList> viewers;        // key -> the accounts in it
    QMap<QString, QStringList> members;        // key of a group -> member user ids, in joining order
    QMap<QString, QStringList> pairs;          // key of a shared one-to-one conversation -> its two accounts
    QMap<QString, QList<QJsonObject>> records; // key -> records, oldest first
    QMap<QString, QStringList> orders;         // account -> keys of its list, newest activity first
    QSet<QString> seeded;                      // accounts whose demo conversations exist
    int nextGroup = 1;
    int nextRecord = 1;

    static QString own(const QString &owner, const QString &id) { return owner + QLatin1Char('/') + id; }
    // The conversation `id` as `viewer` sees it; empty when the viewer has none of that id.
    QString keyFor(const QString &viewer, const QString &id) const {
        const QString mine = own(viewer, id);
        if (sessions.contains(mine))
            return mine;
        if (!id.contains(QLatin1Char('/')) && viewers.value(id).contains(viewer))
            return id;
        return {};
    }
    QJsonObject record(const QString &sessionId, const QJsonObject &user, const QString &content, const QDateTime &time,
                       const QString &type = QStringLiteral("text")) {
        return {{"id", QStringLiteral("r%1").arg(nextRecord++)},
                {"sessionId", sessionId},
                {"content", content},
                {"type", type},
                {"createTime", time.toString(Qt::ISODate)},
                {"user", user}};
    }
    void add(const QString &key, const QJsonObject &session, const QStringList &accounts) {
        sessions.insert(key, session);
        viewers.insert(key, accounts);
        for (const QString &account : accounts)
            show(key, account);
    }
    // On top of the account's list, where a closed conversation comes back.
    void show(const QString &key, const QString &account) {
        QStringList &order = orders[account];
        order.removeAll(key);
        order.prepend(key);
    }
    void append(const QString &key, const QJsonObject &record) {
        records[key].append(record);
        QJsonObject &session = sessions[key];
        session.insert("lastMessage", preview(record.value("content").toString(), record.value("type").toString()));
        session.insert("lastTime", record.value("createTime"));
        for (const QString &account : viewers.value(key))
            show(key, account);
    }
    // The session as `viewer` sees it: a shared one-to-one conversation is the conversation with the other.
    QJsonObject asSeenBy(const QString &key, const QString &viewer, const QMap<QString, QJsonObject> &users,
                         const QString &base) const {
        QJsonObject session = sessions.value(key);
        const QStringList pair = pairs.value(key);
        if (pair.size() == 2) {
            const QString other = pair.first() == viewer ? pair.last() : pair.first();
            const QJsonObject user = users.value(other);
            session.insert("userId", other);
            session.insert("title", user.value("nickname").toString());
            session.insert("picture", user.value("headPortrait").toString(avatarUrl(base, other)));
            session.insert("online", true);
        }
        return session;
    }
};

// Friends made during this run by an accepted request between two accounts, each with their shared conversation.
struct Friendship {
    QString a;
    QString b;
    QString sessionId;
    QString otherThan(const QString &userId) const { return userId == a ? b : a; }
    bool joins(const QString &userId) const { return userId == a || userId == b; }
};
QJsonObject userOf(const DemoFriend &f, const QString &base) {
    return {{"id", f.userId}, {"nickname", f.nickname}, {"headPortrait", avatarUrl(base, f.userId)}};
}

// The demo conversations of one account, its own copy.
void seed(Conversations &c, const QString &base, const QJsonObject &me) {
    const QString owner = me.value("id").toString();
    const auto key = [&owner](const QString &id) { return Conversations::own(owner, id); };
    const QDateTime now = serverNow();
    const QStringList lines{QStringLiteral("今晚开黑吗？"), QStringLiteral("来，我建好房间了"),
                            QStringLiteral("等我五分钟"),   QStringLiteral("这局打得不错"),
                            QStringLiteral("再来一局"),     QStringLiteral("我去倒杯水"),
                            QStringLiteral("房间号发你了"), QStringLiteral("延迟有点高，换个节点试试")};
    // In the order given, the first on top.
    QStringList listed;
    const auto addSession = [&](const QString &id, const QString &type, const QString &title, const QJsonValue &userId,
                                const QString &picture, bool online) {
        c.sessions.insert(key(id), sessionRecord(id, type, title, userId, picture, online));
        c.viewers.insert(key(id), {owner});
        listed.append(key(id));
    };
    for (const DemoFriend &f : kFriends)
        addSession(f.sessionId, "friend", f.nickname, f.userId, avatarUrl(base, f.userId), f.online);
    addSession("s-private", "private", QStringLiteral("路过的玩家"), "20009", avatarUrl(base, "20009"), false);
    addSession("s-group", "group", QStringLiteral("周末开黑群"), QJsonValue::Null, avatarUrl(base, "group"), false);
    addSession("s-markup", "private", kMarkupName, kMarkupUserId, avatarUrl(base, kMarkupUserId), false);
    for (auto it = listed.crbegin(); it != listed.crend(); ++it)
        c.show(*it, owner);

    // Several pages of history with the answering friend, a page with the others.
    const DemoFriend &ake = kFriends.first();
    for (int i = 0; i < 130; ++i) {
        const QDateTime time = now.addSecs(-60L * (130 - i) * 37);
        const bool mine = i % 3 == 1;
        c.append(key(ake.sessionId),
                 c.record(ake.sessionId, mine ? me : userOf(ake, base),
                          deltaText(lines[i % lines.size()] + QStringLiteral("（%1）").arg(i + 1)), time));
    }
    for (int f = 1; f < kFriends.size(); ++f) {
        for (int i = 0; i < 6; ++i)
            c.append(key(kFriends[f].sessionId),
                     c.record(kFriends[f].sessionId, i % 2 ? me : userOf(kFriends[f], base),
                              deltaText(lines[(i + f) % lines.size()]), now.addDays(-f - 1).addSecs(i * 90)));
    }
    // Invitation cards near the end of the answering friend's history.
    const auto invites = kivo::dev::demoInviteMessages(base);
    for (qsizetype i = 0; i < invites.size(); ++i)
        c.append(key(ake.sessionId), c.record(ake.sessionId, userOf(ake, base), invites[i].second,
                                              now.addSecs(-60L * (30 - 5 * i)), invites[i].first));
    c.append(key(ake.sessionId),
             c.record(ake.sessionId, userOf(ake, base), deltaText(QStringLiteral("快来！")), now.addSecs(-5 * 60)));
    const QJsonObject stranger{
        {"id", "20009"}, {"nickname", QStringLiteral("路过的玩家")}, {"headPortrait", avatarUrl(base, "20009")}};
    c.append(key("s-private"), c.record("s-private", stranger, deltaText(QStringLiteral("你好，可以一起玩吗？")),
                                        now.addSecs(-3 * 3600)));
    // A video served by this server, and one whose address nobody answers.
    const QJsonArray videos{QJsonObject{{"insert", QStringLiteral("上局的回放\n")}},
                            QJsonObject{{"insert", QJsonObject{{"video", base + "/demoMedia/clip.webm"}}}},
                            QJsonObject{{"insert", QStringLiteral("\n这个打不开\n")}},
                            QJsonObject{{"insert", QJsonObject{{"video", "http://127.0.0.1:1/clip.webm"}}}},
                            QJsonObject{{"insert", "\n"}}};
    c.append(key("s-private"),
             c.record("s-private", stranger, QString::fromUtf8(QJsonDocument(videos).toJson(QJsonDocument::Compact)),
                      now.addSecs(-3 * 3600 + 60)));
    const QJsonObject markup{
        {"id", kMarkupUserId}, {"nickname", kMarkupName}, {"headPortrait", avatarUrl(base, kMarkupUserId)}};
    c.append(key("s-markup"),
             c.record("s-markup", markup, deltaText(QStringLiteral("<b>加粗</b>只是文字")), now.addSecs(-4 * 3600)));
    for (int i = 0; i < 60; ++i) {
        const DemoFriend &f = kFriends[i % kFriends.size()];
        c.append(key("s-group"), c.record("s-group", i % 5 == 4 ? me : userOf(f, base),
                                          deltaText(lines[(i * 3) % lines.size()]), now.addSecs(-60L * (60 - i) * 11)));
    }
    c.show(key(kAnswering), owner);

    // Enough members for the panel to load a second page.
    QStringList members{owner};
    for (const DemoFriend &f : kFriends)
        members.append(f.userId);
    for (int i = 0; i < kExtraMembers; ++i)
        members.append(QString::number(kFirstExtraMember + i));
    c.members.insert(key("s-group"), members);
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

// Someone who signs in to this server, not one of the demo friends (some of whom have user records too).
bool isAccount(const DevContext &context, const QString &userId) {
    return context.users.contains(userId) &&
           std::none_of(kFriends.cbegin(), kFriends.cend(),
                        [&userId](const DemoFriend &f) { return f.userId == userId; });
}

int queryInt(const RecordedRequest &request, const char *key, int fallback) {
    bool ok = false;
    const int value = request.query.queryItemValue(key).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

// Friends and conversations: each account has its own copy of the demo data (four friends, two online, private and
// group conversations with history and a friend who answers); accounts of this server that become friends or
// share a group talk in one conversation. Sending pushes "chat_new_msg" and "chat_update_session" to the accounts
// in the conversation only.
KIVO_DEV_ROUTES(friends) {
    auto &server = context.server;
    auto state = std::make_shared<Conversations>();
    DevContext *ctx = &context;
    const auto me = [ctx](const QString &userId) {
        const QJsonObject user = ctx->users.value(userId);
        return QJsonObject{{"id", userId},
                           {"nickname", user.value("nickname").toString()},
                           {"headPortrait", user.value("headPortrait")}};
    };
    const auto ensure = [state, me, &server](const QString &userId) {
        if (state->seeded.contains(userId))
            return;
        state->seeded.insert(userId);
        seed(*state, server.baseUrl(), me(userId));
    };
    const auto pushTo = [ctx, state](const QString &key, const QString &type, const QJsonObject &body) {
        kivo::dev::pushToUsers(*ctx, state->viewers.value(key), type, body);
    };
    const auto updated = [pushTo](const QString &key, const QString &sessionId) {
        pushTo(key, QStringLiteral("chat_update_session"), QJsonObject{{"sessionId", sessionId}});
    };
    // A new message of a conversation, stored and pushed to the accounts in it.
    const auto deliver = [state, pushTo, updated](const QString &key, const QJsonObject &record) {
        state->append(key, record);
        pushTo(key, QStringLiteral("chat_new_msg"), record);
        updated(key, record.value("sessionId").toString());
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
                      context.signedIn([state, ensure, ctx](const RecordedRequest &, const QString &id) {
                          ensure(id);
                          QJsonArray list;
                          for (const QString &key : state->orders.value(id))
                              list.append(state->asSeenBy(key, id, ctx->users, ctx->server.baseUrl()));
                          return FakeReply::ok(list);
                      }));
    server.setHandler("GET", "/friendSession/getSessionItem/*",
                      context.signedIn([state, ensure, ctx](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          const QString key = state->keyFor(id, request.path.section('/', -1));
                          if (key.isEmpty())
                              return FakeReply::ok();
                          return FakeReply::ok(state->asSeenBy(key, id, ctx->users, ctx->server.baseUrl()));
                      }));
    server.setHandler("POST", "/friendSession/closeSession/*",
                      context.signedIn([state, ensure](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          state->orders[id].removeAll(state->keyFor(id, request.path.section('/', -1)));
                          return FakeReply::ok();
                      }));
    // Leaving a group the accounts share takes the member out of it; the others stay.
    server.setHandler("POST", "/friendSession/exitGroup/*",
                      context.signedIn([state, ensure, updated](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          const QString sessionId = request.path.section('/', -1);
                          const QString key = state->keyFor(id, sessionId);
                          if (key.isEmpty())
                              return FakeReply::ok();
                          state->orders[id].removeAll(key);
                          if (key == sessionId) {
                              state->members[key].removeAll(id);
                              state->viewers[key].removeAll(id);
                              updated(key, sessionId);
                          }
                          return FakeReply::ok();
                      }));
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
                          const QString key = state->keyFor(id, request.query.queryItemValue("sessionId"));
                          QJsonArray members;
                          for (const QString &userId : state->members.value(key))
                              members.append(memberOf(userId));
                          return FakeReply::ok(
                              page(members, queryInt(request, "currentPage", 1), queryInt(request, "pageSize", 20)));
                      }));
    server.setHandler("POST", "/friendSession/reviseTitle",
                      context.signedIn([state, ensure, updated](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          const QJsonObject body = request.json().toObject();
                          const QString sessionId = body.value("sessionId").toString();
                          const QString title = body.value("title").toString().trimmed();
                          const QString key = state->keyFor(id, sessionId);
                          if (!state->members.contains(key))
                              return FakeReply::fail(500, QStringLiteral("群组不存在"));
                          if (title.isEmpty())
                              return FakeReply::fail(500, QStringLiteral("群组名称不能为空"));
                          state->sessions[key].insert("title", title);
                          updated(key, sessionId);
                          return FakeReply::ok();
                      }));
    // Accounts added to a group the accounts share see it; a member's own demo group stays its own.
    server.setHandler(
        "POST", "/friendSession/addUserGroup",
        context.signedIn([state, ensure, updated, ctx](const RecordedRequest &request, const QString &id) {
            ensure(id);
            const QJsonObject body = request.json().toObject();
            const QString sessionId = body.value("sessionId").toString();
            const QString key = state->keyFor(id, sessionId);
            if (!state->members.contains(key))
                return FakeReply::fail(500, QStringLiteral("群组不存在"));
            QStringList &members = state->members[key];
            for (const QJsonValue &value : body.value("userIds").toArray()) {
                const QString userId = value.toString();
                if (!members.contains(userId))
                    members.append(userId);
                if (key == sessionId && isAccount(*ctx, userId) && !state->viewers[key].contains(userId)) {
                    state->viewers[key].append(userId);
                    state->show(key, userId);
                }
            }
            updated(key, sessionId);
            return FakeReply::ok();
        }));
    server.setHandler(
        "POST", "/friendSession/createGroup",
        context.signedIn(
            [state, ensure, memberOf, updated, friendships, ctx](const RecordedRequest &request, const QString &id) {
                ensure(id);
                const QString base = ctx->server.baseUrl();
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
                    const QString other = members.last();
                    QString key;
                    if (isAccount(*ctx, other)) {
                        // Another account: the conversation of the two, which both see.
                        for (const Friendship &f : std::as_const(*friendships))
                            if (f.joins(id) && f.joins(other))
                                key = f.sessionId;
                        if (key.isEmpty()) {
                            QStringList pair{id, other};
                            pair.sort();
                            key = QStringLiteral("p-%1-%2").arg(pair.first(), pair.last());
                            if (!state->sessions.contains(key)) {
                                state->add(key, sessionRecord(key, "private", QString(), other, QString(), true), pair);
                                state->pairs.insert(key, pair);
                            }
                        }
                    } else {
                        for (auto it = state->sessions.cbegin(); it != state->sessions.cend() && key.isEmpty(); ++it)
                            if (it.key().startsWith(id + QLatin1Char('/')) &&
                                it->value("type").toString() != QLatin1String("group") &&
                                it->value("userId").toString() == other)
                                key = it.key();
                        if (key.isEmpty()) {
                            const QJsonObject user = memberOf(other);
                            const QString sessionId = QStringLiteral("p-") + other;
                            key = Conversations::own(id, sessionId);
                            state->add(key,
                                       sessionRecord(sessionId, "private", user.value("nickname").toString(), other,
                                                     user.value("headPortrait").toString(avatarUrl(base, other)),
                                                     user.value("online").toBool()),
                                       {id});
                        }
                    }
                    state->show(key, id);
                    const QJsonObject session = state->asSeenBy(key, id, ctx->users, base);
                    updated(key, session.value("id").toString());
                    return FakeReply::ok(session);
                }
                // A new group; the accounts among its members all see it.
                const QString sessionId = QStringLiteral("g-%1").arg(state->nextGroup++);
                QStringList accounts;
                for (const QString &userId : members)
                    if (isAccount(*ctx, userId))
                        accounts.append(userId);
                state->add(sessionId,
                           sessionRecord(sessionId, "group", names.mid(0, 3).join(QStringLiteral("、")),
                                         QJsonValue::Null, avatarUrl(base, "group"), false),
                           accounts);
                state->members.insert(sessionId, members);
                updated(sessionId, sessionId);
                return FakeReply::ok(state->sessions.value(sessionId));
            }));

    server.setHandler("GET", "/friendRecord/getFriendRecord",
                      context.signedIn([state, ensure](const RecordedRequest &request, const QString &id) {
                          ensure(id);
                          const QString key = state->keyFor(id, request.query.queryItemValue("sessionId"));
                          const QList<QJsonObject> records = state->records.value(key);
                          QJsonArray newestFirst;
                          for (auto it = records.crbegin(); it != records.crend(); ++it)
                              newestFirst.append(*it);
                          return FakeReply::ok(page(newestFirst, queryInt(request, "currentPage", 1),
                                                    queryInt(request, "pageSize", 50)));
                      }));
    server.setHandler(
        "POST", "/friendRecord/doSend",
        context.signedIn([state, ensure, me, deliver, &server](const RecordedRequest &request, const QString &id) {
            ensure(id);
            const QJsonObject body = request.json().toObject();
            const QString sessionId = body.value("sessionId").toString();
            const QString key = state->keyFor(id, sessionId);
            if (key.isEmpty())
                return FakeReply::fail(500, QStringLiteral("会话不存在"));
            deliver(key, state->record(sessionId, me(id), body.value("content").toString(), serverNow(),
                                       body.value("type").toString("text")));
            if (key == Conversations::own(id, kAnswering)) {
                const QString base = server.baseUrl();
                QTimer::singleShot(kAnswerDelayMs, &server, [state, key, sessionId, base, deliver] {
                    deliver(key, state->record(sessionId, userOf(kFriends.first(), base),
                                               deltaText(QStringLiteral("收到！马上上线")), serverNow()));
                });
            }
            return FakeReply::ok();
        }));
    // Messages the server itself writes into a conversation (a server invitation's card).
    context.postToConversation = [state, ensure, me, deliver](const QString &senderId, const QString &sessionId,
                                                              const QString &type, const QString &content) {
        ensure(senderId);
        const QString key = state->keyFor(senderId, sessionId);
        if (key.isEmpty())
            return false;
        deliver(key, state->record(sessionId, me(senderId), content, serverNow(), type));
        return true;
    };

    // POST /dev/floodConversation {"sessionId", "history", "count", "perSecond", "phone"}: the friend of one of the
    // account's demo conversations writes `history` messages at once (stored, not pushed), then `count` more at
    // `perSecond` a second, each stored and pushed as any message is. The reply says when the last is due
    // ("endsAt", milliseconds since the epoch). No sign-in, like the other controls; the account is the demo one
    // unless "phone" names another. A new flood ends the one before.
    auto flooding = std::make_shared<QPointer<QTimer>>();
    server.setHandler(
        "POST", "/dev/floodConversation",
        [state, ensure, ctx, deliver, flooding, &server](const RecordedRequest &request) {
            const QJsonObject body = request.json().toObject();
            const std::optional<QString> account =
                ctx->userIdOfPhone(body.value("phone").toString(kivo::dev::kDemoPhone));
            if (!account)
                return FakeReply::fail(400, QStringLiteral("没有这个账号"));
            ensure(*account);
            const QString sessionId = body.value("sessionId").toString();
            const auto writer = std::find_if(kFriends.cbegin(), kFriends.cend(),
                                             [&sessionId](const DemoFriend &f) { return f.sessionId == sessionId; });
            const QString key = state->keyFor(*account, sessionId);
            if (writer == kFriends.cend() || key.isEmpty())
                return FakeReply::fail(400, QStringLiteral("只有演示好友的会话可以刷屏"));
            const int history = body.value("history").toInt(0);
            const int count = body.value("count").toInt(0);
            const double perSecond = body.value("perSecond").toDouble(50);
            if (history < 0 || history > 100'000 || count < 0 || count > 1'000'000 || !(perSecond > 0) ||
                perSecond > 1000)
                return FakeReply::fail(400, QStringLiteral("数量无效"));
            const QJsonObject sender = userOf(*writer, server.baseUrl());
            const QDateTime now = serverNow();
            for (int i = 0; i < history; ++i)
                state->append(key, state->record(sessionId, sender, deltaText(QStringLiteral("历史消息 %1").arg(i + 1)),
                                                 now.addSecs(i - history)));
            delete flooding->data();
            const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
            if (count > 0) {
                auto *timer = new QTimer(&server);
                timer->setTimerType(Qt::PreciseTimer);
                *flooding = timer;
                auto sent = std::make_shared<int>(0);
                auto clock = std::make_shared<QElapsedTimer>();
                clock->start();
                QObject::connect(timer, &QTimer::timeout, timer, [=] {
                    // Every message due by now, so a late tick does not slow the flood down.
                    while (*sent < count && clock->elapsed() >= qint64(*sent * 1000 / perSecond)) {
                        ++*sent;
                        deliver(key, state->record(sessionId, sender,
                                                   deltaText(QStringLiteral("刷屏消息 %1").arg(*sent)), serverNow()));
                    }
                    if (*sent >= count)
                        timer->deleteLater();
                });
                timer->start(5);
            }
            return FakeReply::ok(QJsonObject{{"history", history},
                                             {"count", count},
                                             {"endsAt", double(startMs + qint64((count - 1) * 1000 / perSecond))}});
        });

    // Demo friends each account removed, as "<account>/<user id>"; demo players whose requests an account
    // accepted, with their friend records; the requests made both ways.
    auto removed = std::make_shared<QSet<QString>>();
    auto adopted = std::make_shared<QMap<QString, QList<QJsonObject>>>();
    auto asks = std::make_shared<QJsonArray>();
    const auto friendPage = [&server, removed, adopted, friendships, ctx](bool onlineOnly) {
        return [&server, onlineOnly, removed, adopted, friendships, ctx](const RecordedRequest &request,
                                                                         const QString &id) {
            const QString keyword = request.query.queryItemValue("keyword");
            QJsonArray items;
            for (const DemoFriend &f : kFriends)
                if (!removed->contains(Conversations::own(id, f.userId)) && (!onlineOnly || f.online) &&
                    (keyword.isEmpty() || f.nickname.contains(keyword)))
                    items.append(friendInfo(f, server.baseUrl()));
            for (const QJsonObject &info : adopted->value(id))
                if (!onlineOnly && (keyword.isEmpty() || info.value("nickname").toString().contains(keyword)))
                    items.append(info);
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
        context.signedIn([removed, adopted, friendships, state](const RecordedRequest &request, const QString &id) {
            const QString other = request.path.section('/', -1);
            removed->insert(Conversations::own(id, other));
            (*adopted)[id].removeIf([&other](const QJsonObject &info) { return info.value("userId") == other; });
            for (qsizetype i = friendships->size() - 1; i >= 0; --i)
                if (friendships->at(i).joins(id) && friendships->at(i).otherThan(id) == other) {
                    for (const QString &account : {id, other})
                        state->orders[account].removeAll(friendships->at(i).sessionId);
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
                                {"createTime", serverNow().addSecs(-7200).toString(Qt::ISODate)},
                                {"nickname", kMarkupName},
                                {"nicknameCode", "<i>2097</i>"},
                                {"headPortrait", QJsonValue::Null}});
                asks->append(QJsonObject{{"id", QStringLiteral("ask-demo-%1").arg(id)},
                                         {"userId", "20099"},
                                         {"userIdTo", id},
                                         {"state", "wait"},
                                         {"content", QStringLiteral("一起开黑吗？")},
                                         {"createTime", serverNow().addSecs(-3600).toString(Qt::ISODate)},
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
                                          {"createTime", serverNow().toString(Qt::ISODate)}};
                          const QJsonObject sender = cardOf(id);
                          for (auto it = sender.begin(); it != sender.end(); ++it)
                              ask.insert(it.key(), it.value());
                          asks->append(ask);
                          return FakeReply::ok();
                      }));
    server.setHandler(
        "POST", "/friendAsk/acceptOrRefuse",
        context.signedIn([asks, friendships, adopted, state, ensure, updated, ctx](const RecordedRequest &request,
                                                                                   const QString &id) {
            ensure(id);
            const QString base = ctx->server.baseUrl();
            const QJsonObject body = request.json().toObject();
            for (qsizetype i = 0; i < asks->size(); ++i) {
                QJsonObject ask = asks->at(i).toObject();
                if (ask.value("id") != body.value("id") || ask.value("userIdTo").toString() != id)
                    continue;
                ask.insert("state", body.value("state"));
                asks->replace(i, ask);
                const QString from = ask.value("userId").toString();
                if (body.value("state").toString() != QLatin1String("ok") || from == id)
                    continue;
                if (!isAccount(*ctx, from)) {
                    // A demo player: a friend of this account from now on, with a conversation of its own.
                    QList<QJsonObject> &mine = (*adopted)[id];
                    if (std::any_of(mine.cbegin(), mine.cend(),
                                    [&from](const QJsonObject &info) { return info.value("userId") == from; }))
                        continue;
                    const QString sessionId = QStringLiteral("f-") + from;
                    const QString picture = ask.value("headPortrait").toString(avatarUrl(base, from));
                    const QString nickname = ask.value("nickname").toString();
                    mine.append(QJsonObject{{"sessionId", sessionId},
                                            {"userId", from},
                                            {"nickname", nickname},
                                            {"nicknameCode", ask.value("nicknameCode").toString()},
                                            {"headPortrait", picture},
                                            {"isOnline", false}});
                    const QString key = Conversations::own(id, sessionId);
                    if (!state->sessions.contains(key))
                        state->add(key, sessionRecord(sessionId, "friend", nickname, from, picture, false), {id});
                    updated(key, sessionId);
                    continue;
                }
                // Between two accounts of this server: friends, with the conversation both see.
                const bool already = std::any_of(friendships->cbegin(), friendships->cend(),
                                                 [&](const Friendship &f) { return f.joins(id) && f.joins(from); });
                if (already)
                    continue;
                const QString sessionId = QStringLiteral("f-%1-%2").arg(from, id);
                state->add(sessionId, sessionRecord(sessionId, "friend", QString(), from, QString(), true), {from, id});
                state->pairs.insert(sessionId, {from, id});
                friendships->append(Friendship{from, id, sessionId});
                updated(sessionId, sessionId);
            }
            return FakeReply::ok(true);
        }));
    // The black list of each member: one blocked demo user to start with.
    auto blocked = std::make_shared<QMap<QString, QJsonArray>>();
    const auto blockedOf = [blocked, &server](const QString &id) -> QJsonArray & {
        if (!blocked->contains(id))
            blocked->insert(id, QJsonArray{QJsonObject{{"id", "bl-1"},
                                                       {"userId", id},
                                                       {"beUserId", "20098"},
                                                       {"createTime", serverNow().addDays(-2).toString(Qt::ISODate)},
                                                       {"nickname", QStringLiteral("捣乱的玩家")},
                                                       {"nicknameCode", "2098"},
                                                       {"headPortrait", ""}},
                                           QJsonObject{{"id", "bl-2"},
                                                       {"userId", id},
                                                       {"beUserId", kMarkupUserId},
                                                       {"createTime", serverNow().addDays(-1).toString(Qt::ISODate)},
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
                                                  {"createTime", serverNow().toString(Qt::ISODate)},
                                                  {"nickname", user},
                                                  {"nicknameCode", ""},
                                                  {"headPortrait", ""}});
                          return FakeReply::ok();
                      }));
}
