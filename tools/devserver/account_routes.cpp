#include "dev_context.h"

#include <QJsonObject>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

KIVO_DEV_ROUTES(account) {
    // The demo member the README names.
    QJsonObject demo{{"id", "10001"},
                     {"phone", kivo::dev::kDemoPhone},
                     {"nickname", QStringLiteral("柯沃玩家")},
                     {"nicknameCode", "#0001"},
                     {"headPortrait", ""},
                     {"background", ""},
                     {"introduction", QStringLiteral("一起开黑吧")},
                     {"state", "1"},
                     {"inviteCode", "KIVO01"},
                     {"createTime", "2026-01-05T10:00:00"},
                     {"updateTime", "2026-12-01T09:30:00"},
                     {"isOnline", true}};
    context.users.insert("10001", demo);
    context.passwords.insert(kivo::dev::kDemoPhone, kivo::dev::kDemoPassword);

    auto &ctx = context;
    context.server.setHandler("POST", "/user/pwdLogin", [&ctx](const RecordedRequest &request) {
        const auto body = request.json().toObject();
        const QString phone = body.value("phone").toString();
        const QString password = body.value("password").toString();
        const auto userId = ctx.userIdOfPhone(phone);
        if (!userId || ctx.passwords.value(phone) != password)
            return FakeReply::fail(500, QStringLiteral("手机号或密码错误"));
        return FakeReply::ok(QJsonObject{{"user", ctx.users.value(*userId)}, {"token", ctx.issueToken(*userId)}});
    });

    context.server.setHandler("GET", "/user/getInfo", context.signedIn([&ctx](const RecordedRequest &, const QString &id) {
        return FakeReply::ok(ctx.users.value(id));
    }));

    context.server.setHandler("POST", "/user/logout", [&ctx](const RecordedRequest &request) {
        const QByteArray auth = request.header("authorization");
        if (auth.startsWith("Bearer "))
            ctx.tokens.remove(QString::fromUtf8(auth.mid(7)));
        return FakeReply::ok();
    });
}
