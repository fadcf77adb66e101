#include "sms_routes.h"
#include "captcha_routes.h"
#include "dev_context.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

constexpr qint64 kCodeLifetimeMs = 5 * 60 * 1000;

struct SentCode {
    QString code;
    QDeadlineTimer expires;
};

// "purpose|phone" -> the code last sent there.
QHash<QString, SentCode> &sentCodes() {
    static QHash<QString, SentCode> codes;
    return codes;
}

QString keyOf(const QString &purpose, const QString &phone) { return purpose + QLatin1Char('|') + phone; }

// No SMS gateway here: the code goes to the server's console for the developer to type in.
void sendCode(const QString &purpose, const QString &phone) {
    const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
    sentCodes().insert(keyOf(purpose, phone), {code, QDeadlineTimer(kCodeLifetimeMs)});
    std::printf("[sms] %s code for %s: %s\n", qPrintable(purpose), qPrintable(phone), qPrintable(code));
    std::fflush(stdout);
}

bool isPhoneNumber(const QString &phone) {
    static const QRegularExpression pattern(QStringLiteral("^1\\d{10}$"));
    return pattern.match(phone).hasMatch();
}

FakeReply captchaRequired() { return FakeReply::fail(500, QStringLiteral("请先完成安全验证")); }

} // namespace

namespace kivo::dev {

bool consumeSmsCode(const QString &purpose, const QString &phone, const QString &code) {
    auto &codes = sentCodes();
    const auto it = codes.constFind(keyOf(purpose, phone));
    if (it == codes.cend() || it->expires.hasExpired() || code.isEmpty() || it->code != code)
        return false;
    codes.erase(it);
    return true;
}

} // namespace kivo::dev

KIVO_DEV_ROUTES(sms) {
    auto &ctx = context;

    context.server.setHandler("POST", "/sms/sendLoginSms", [](const RecordedRequest &request) {
        const auto body = request.json().toObject();
        const QString phone = body.value("phone").toString();
        if (!isPhoneNumber(phone))
            return FakeReply::fail(500, QStringLiteral("手机号格式不正确"));
        if (!kivo::dev::consumePassedCaptcha(body.value("token").toString()))
            return captchaRequired();
        sendCode(QStringLiteral("login"), phone);
        return FakeReply::ok();
    });

    const std::pair<QString, QString> ownNumberCodes[] = {
        {QStringLiteral("/sms/sendPasswordSms"), QStringLiteral("password")},
        {QStringLiteral("/sms/sendBalanceSms"), QStringLiteral("balance")}};
    for (const auto &[path, purpose] : ownNumberCodes) {
        context.server.setHandler("POST", path,
                                  context.signedIn([&ctx, purpose](const RecordedRequest &request, const QString &id) {
                                      if (!kivo::dev::consumePassedCaptcha(request.json()["token"].toString()))
                                          return captchaRequired();
                                      sendCode(purpose, ctx.users.value(id).value("phone").toString());
                                      return FakeReply::ok();
                                  }));
    }

    // Signs a known phone in, or registers a new one, with the code sent to it.
    context.server.setHandler("POST", "/user/smsLogin", [&ctx](const RecordedRequest &request) {
        const auto body = request.json().toObject();
        const QString phone = body.value("phone").toString();
        if (!kivo::dev::consumeSmsCode(QStringLiteral("login"), phone, body.value("code").toString()))
            return FakeReply::fail(500, QStringLiteral("验证码错误或已过期"));
        auto userId = ctx.userIdOfPhone(phone);
        if (!userId)
            userId = ctx.newUser(phone).value("id").toString();
        return FakeReply::ok(QJsonObject{{"user", ctx.users.value(*userId)}, {"token", ctx.issueToken(*userId)}});
    });
}
