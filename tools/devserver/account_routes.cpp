#include "channel_demo_data.h"
#include "channel_role_store.h"
#include "dev_clock.h"
#include "dev_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <algorithm>
#include <memory>
#include <optional>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

// Demo data of the account area beside the shared users: who invited whom, rebates and badges.
struct AccountDemo {
    QMap<QString, QString> inviterOf;   // invited user id -> inviter id
    QMap<QString, double> rebateOf;     // invited user id -> rebate earned for the inviter
    QMap<QString, QJsonArray> badgesOf; // user id -> badges
};

QJsonObject demoUser(const QString &id, const QString &phone, const QString &nickname, const QString &code,
                     const QString &inviteCode, const QString &introduction, const QString &created) {
    return {{"id", id},
            {"phone", phone},
            {"nickname", nickname},
            {"nicknameCode", code},
            {"headPortrait", ""},
            {"background", ""},
            {"introduction", introduction},
            {"state", "1"},
            {"inviteCode", inviteCode},
            {"createTime", created},
            {"updateTime", created},
            {"isOnline", true}};
}

// Badges go over the wire with "isEquip" as 1 or 0; the settings page names a badge by its "badgeId".
QJsonObject badge(const QString &id, const QString &badgeId, bool equipped, const QString &title,
                  const QString &introduction) {
    return {
        {"id", id},       {"badgeId", badgeId}, {"isEquip", equipped ? 1 : 0}, {"createTime", "2026-01-06T12:00:00"},
        {"title", title}, {"link", ""},         {"introduction", introduction}};
}

QJsonArray equipped(const QJsonArray &badges) {
    QJsonArray result;
    for (const auto &b : badges)
        if (b.toObject().value("isEquip").toInt() == 1)
            result.append(b);
    return result;
}

// The badge pictures the badge routes serve, addressed on this server's port.
QJsonArray withPictures(QJsonArray badges, const QString &base) {
    for (qsizetype i = 0; i < badges.size(); ++i) {
        auto object = badges.at(i).toObject();
        object.insert("link", base + QStringLiteral("/badgePicture/") + object.value("badgeId").toString() + ".svg");
        badges.replace(i, object);
    }
    return badges;
}

int queryInt(const RecordedRequest &request, const QString &key, int fallback) {
    bool ok = false;
    const int value = request.query.queryItemValue(key).toInt(&ok);
    return ok ? value : fallback;
}

FakeReply failure(const QString &message) { return FakeReply::fail(500, message); }

// A member's roles in a demo server, as its member management lists them; none outside the listed servers.
QJsonArray rolesIn(kivo::dev::DevContext &context, const QString &channelId, const QString &userId) {
    QJsonArray roles;
    bool listed = false;
    for (const auto &value : *kivo::dev::channelServers(context))
        listed = listed || value.toObject().value("id").toString() == channelId;
    if (channelId.isEmpty() || !listed)
        return roles;
    auto store = kivo::dev::channelRoleStore(context);
    for (const QString &roleId : store->heldBy(channelId, userId))
        if (const auto role = store->role(channelId, roleId))
            roles.append(kivo::dev::channelRoleJson(*role));
    return roles;
}

// The demo members other than the signed-in one play a game, as the member column says.
QJsonValue activityOf(const QString &userId) {
    if (userId == QLatin1String("10001"))
        return QJsonValue::Null;
    constexpr qint64 kPlayedMs = (3 * 60 + 5) * 60 * 1000;
    const QDateTime started = kivo::dev::serverNow().addMSecs(-kPlayedMs);
    return QJsonObject{
        {"startTime", started.toString(Qt::ISODate)}, {"remark", QJsonValue::Null}, {"processIcon", ""},
        {"processDesc", QStringLiteral("我的世界")},  {"processType", "game"},      {"timeLeft", kPlayedMs}};
}

} // namespace

KIVO_DEV_ROUTES(account) {
    // The demo member the README names, and two users who signed up with its invitation code.
    context.users.insert("10001", demoUser("10001", kivo::dev::kDemoPhone, QStringLiteral("柯沃玩家"), "0001", "KIVO01",
                                           QStringLiteral("[{\"insert\":\"一起开黑吧\\n\"}]"), "2026-01-05T10:00:00"));
    context.users.insert("20001", demoUser("20001", "13800138101", QStringLiteral("夜猫子"), "2001", "KIVO21",
                                           QStringLiteral("[{\"insert\":\"晚上见\\n\"}]"), "2026-02-10T20:15:00"));
    context.users.insert("20002", demoUser("20002", "13800138102", QStringLiteral("方块大师"), "2002", "KIVO22", "",
                                           "2026-03-02T09:40:00"));
    context.passwords.insert(kivo::dev::kDemoPhone, kivo::dev::kDemoPassword);

    auto demo = std::make_shared<AccountDemo>();
    demo->inviterOf = {{"20001", "10001"}, {"20002", "10001"}};
    demo->rebateOf = {{"20001", 12.5}, {"20002", 3.2}};
    demo->badgesOf.insert(
        "10001",
        QJsonArray{badge("1", "b-early", true, QStringLiteral("早期玩家"), QStringLiteral("平台内测期间注册")),
                   badge("2", "b-host", false, QStringLiteral("房主达人"), QStringLiteral("创建过 10 个房间"))});

    auto &ctx = context;
    context.server.setHandler("POST", "/user/pwdLogin", [&ctx](const RecordedRequest &request) {
        const auto body = request.json().toObject();
        const QString phone = body.value("phone").toString();
        const QString password = body.value("password").toString();
        const auto userId = ctx.userIdOfPhone(phone);
        if (!userId || !ctx.passwords.contains(phone) || ctx.passwords.value(phone) != password)
            return failure(QStringLiteral("手机号或密码错误"));
        return FakeReply::ok(QJsonObject{{"user", ctx.users.value(*userId)}, {"token", ctx.issueToken(*userId)}});
    });

    context.server.setHandler("GET", "/user/getInfo",
                              context.signedIn([&ctx](const RecordedRequest &, const QString &id) {
                                  return FakeReply::ok(ctx.users.value(id));
                              }));

    context.server.setHandler("POST", "/user/logout", [&ctx](const RecordedRequest &request) {
        const QByteArray auth = request.header("authorization");
        if (auth.startsWith("Bearer "))
            ctx.tokens.remove(QString::fromUtf8(auth.mid(7)));
        return FakeReply::ok();
    });

    context.server.setHandler("POST", "/user/saveInfo",
                              context.signedIn([&ctx, demo](const RecordedRequest &request, const QString &id) {
                                  const auto body = request.json().toObject();
                                  const QString nickname = body.value("nickname").toString().trimmed();
                                  if (nickname.isEmpty())
                                      return failure(QStringLiteral("昵称不能为空"));
                                  auto user = ctx.users.value(id);
                                  user.insert("nickname", nickname);
                                  user.insert("headPortrait", body.value("headPortrait").toString());
                                  user.insert("background", body.value("background").toString());
                                  user.insert("introduction", body.value("introduction").toString());
                                  user.insert("updateTime", kivo::dev::serverNow().toString(Qt::ISODate));
                                  ctx.users.insert(id, user);
                                  const auto chosen = body.value("userBadgeIds").toArray();
                                  QJsonArray badges;
                                  for (const auto &b : demo->badgesOf.value(id)) {
                                      auto object = b.toObject();
                                      object.insert("isEquip", chosen.contains(object.value("badgeId")) ? 1 : 0);
                                      badges.append(object);
                                  }
                                  demo->badgesOf.insert(id, badges);
                                  return FakeReply::ok(true);
                              }));

    // The SMS code is checked by the SMS routes' code store once both areas meet; here any code passes.
    context.server.setHandler("POST", "/user/updatePassword",
                              context.signedIn([&ctx](const RecordedRequest &request, const QString &id) {
                                  const auto body = request.json().toObject();
                                  const QString password = body.value("password").toString();
                                  if (password.size() < 6)
                                      return failure(QStringLiteral("密码至少 6 位"));
                                  if (password != body.value("confirmPassword").toString())
                                      return failure(QStringLiteral("两次输入的密码不一致"));
                                  if (body.value("code").toString().isEmpty())
                                      return failure(QStringLiteral("验证码错误或已过期"));
                                  ctx.passwords.insert(ctx.users.value(id).value("phone").toString(), password);
                                  return FakeReply::ok();
                              }));

    context.server.setHandler(
        "POST", "/user/logOff", context.signedIn([&ctx, demo](const RecordedRequest &request, const QString &id) {
            const QString phone = ctx.users.value(id).value("phone").toString();
            if (!ctx.passwords.contains(phone) || ctx.passwords.value(phone) != request.json()["password"].toString())
                return failure(QStringLiteral("密码错误"));
            ctx.users.remove(id);
            ctx.passwords.remove(phone);
            demo->badgesOf.remove(id);
            for (auto it = ctx.tokens.begin(); it != ctx.tokens.end();)
                it = it.value() == id ? ctx.tokens.erase(it) : std::next(it);
            return FakeReply::ok();
        }));

    context.server.setHandler(
        "GET", "/user/searchUser", context.signedIn([&ctx](const RecordedRequest &request, const QString &id) {
            const QString text = request.query.queryItemValue("searchText", QUrl::FullyDecoded).trimmed();
            QJsonArray found;
            if (text.isEmpty())
                return FakeReply::ok(found);
            for (auto it = ctx.users.cbegin(); it != ctx.users.cend(); ++it) {
                if (it.key() == id)
                    continue;
                const auto &u = it.value();
                if (!u.value("nickname").toString().contains(text, Qt::CaseInsensitive) &&
                    u.value("nicknameCode").toString() != text)
                    continue;
                found.append(QJsonObject{{"id", u.value("id")},
                                         {"nickname", u.value("nickname")},
                                         {"nicknameCode", u.value("nicknameCode")},
                                         {"headPortrait", u.value("headPortrait")},
                                         {"background", u.value("background")}});
            }
            return FakeReply::ok(found);
        }));

    context.server.setHandler(
        "GET", "/user/getSonUsers", context.signedIn([&ctx, demo](const RecordedRequest &request, const QString &id) {
            const int page = std::max(1, queryInt(request, "currentPage", 1));
            const int size = std::clamp(queryInt(request, "pageSize", 10), 1, 100);
            QJsonArray all;
            for (auto it = demo->inviterOf.cbegin(); it != demo->inviterOf.cend(); ++it) {
                if (it.value() != id || !ctx.users.contains(it.key()))
                    continue;
                const auto &u = ctx.users.value(it.key());
                all.append(QJsonObject{{"id", u.value("id")},
                                       {"nickname", u.value("nickname")},
                                       {"nicknameCode", u.value("nicknameCode")},
                                       {"headPortrait", u.value("headPortrait")},
                                       {"createTime", u.value("createTime")},
                                       {"totalRebate", demo->rebateOf.value(it.key())}});
            }
            const int total = int(all.size());
            const int pages = (total + size - 1) / size;
            QJsonArray list;
            for (int i = (page - 1) * size; i < std::min(total, page * size); ++i)
                list.append(all.at(i));
            return FakeReply::ok(
                QJsonObject{{"list", list}, {"isNested", page < pages}, {"totalCount", total}, {"totalPages", pages}});
        }));

    context.server.setHandler(
        "GET", "/user/getInviteCode", context.signedIn([&ctx, demo](const RecordedRequest &, const QString &id) {
            double rebate = 0;
            for (auto it = demo->inviterOf.cbegin(); it != demo->inviterOf.cend(); ++it)
                if (it.value() == id)
                    rebate += demo->rebateOf.value(it.key());
            return FakeReply::ok(QJsonObject{{"inviteCode", ctx.users.value(id).value("inviteCode")},
                                             {"rebate", QString::number(rebate, 'f', 2)}});
        }));

    context.server.setHandler(
        "GET", "/user/getInfoBySetting", context.signedIn([&ctx, demo](const RecordedRequest &, const QString &id) {
            const auto &u = ctx.users.value(id);
            const QJsonObject info{{"nickname", u.value("nickname")},
                                   {"nicknameCode", u.value("nicknameCode")},
                                   {"introduction", u.value("introduction")},
                                   {"headPortrait", u.value("headPortrait")},
                                   {"headPortraitPreview", u.value("headPortrait")},
                                   {"background", u.value("background")},
                                   {"backgroundPreview", u.value("background")}};
            return FakeReply::ok(QJsonObject{
                {"userInfo", info}, {"badgeList", withPictures(demo->badgesOf.value(id), ctx.server.baseUrl())}});
        }));

    context.server.setHandler(
        "GET", "/user/getInfoByUserId",
        context.signedIn([&ctx, demo](const RecordedRequest &request, const QString &id) {
            const QString userId = request.query.queryItemValue("userId", QUrl::FullyDecoded);
            const QString channelId = request.query.queryItemValue("channelId", QUrl::FullyDecoded);
            // The made-up members of the demo servers have profiles too.
            const auto partner = kivo::dev::demoPartnerById(userId);
            if (!ctx.users.contains(userId) && !partner)
                return failure(QStringLiteral("用户不存在"));
            auto user = partner ? *partner : ctx.users.value(userId);
            // Another member's phone number is not part of a profile card.
            if (userId != id)
                user.insert("phone", "");
            return FakeReply::ok(
                QJsonObject{{"userInfo", user},
                            {"badgeList", withPictures(equipped(demo->badgesOf.value(userId)), ctx.server.baseUrl())},
                            {"channelRoles", rolesIn(ctx, channelId, userId)},
                            {"process", activityOf(userId)}});
        }));
}
