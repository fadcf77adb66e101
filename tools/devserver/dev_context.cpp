#include "dev_context.h"
#include "dev_clock.h"

#include <QDateTime>
#include <QUuid>
#include <QVector>

namespace kivo::dev {

namespace {
QVector<std::pair<const char *, RouteInstaller>> &installers() {
    static QVector<std::pair<const char *, RouteInstaller>> list;
    return list;
}
} // namespace

bool registerRoutes(const char *area, RouteInstaller installer) {
    installers().append({area, std::move(installer)});
    return true;
}

void installAllRoutes(DevContext &context) {
    for (auto &[area, install] : installers())
        install(context);
}

std::optional<QString> DevContext::userIdOf(const test::RecordedRequest &request) const {
    const QByteArray auth = request.header("authorization");
    if (!auth.startsWith("Bearer "))
        return std::nullopt;
    const QString token = QString::fromUtf8(auth.mid(7));
    if (!tokens.contains(token))
        return std::nullopt;
    return tokens.value(token);
}

std::optional<QString> DevContext::userIdOfPhone(const QString &phone) const {
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        if (it->value(QStringLiteral("phone")).toString() == phone)
            return it.key();
    return std::nullopt;
}

QString DevContext::issueToken(const QString &userId) {
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-'));
    tokens.insert(token, userId);
    return token;
}

QJsonObject DevContext::newUser(const QString &phone) {
    const QString id = QString::number(nextUserNumber++);
    const QString now = kivo::dev::serverNow().toString(Qt::ISODate);
    QJsonObject user{{"id", id},
                     {"phone", phone},
                     {"nickname", QStringLiteral("玩家%1").arg(phone.right(4))},
                     {"nicknameCode", id.right(4)},
                     {"headPortrait", ""},
                     {"background", ""},
                     {"introduction", ""},
                     {"state", "1"},
                     {"inviteCode", QStringLiteral("K%1").arg(id)},
                     {"createTime", now},
                     {"updateTime", now},
                     {"isOnline", true}};
    users.insert(id, user);
    return user;
}

test::FakeHandler
DevContext::signedIn(std::function<test::FakeReply(const test::RecordedRequest &, const QString &userId)> handler) {
    return [this, handler = std::move(handler)](const test::RecordedRequest &request) {
        const auto userId = userIdOf(request);
        if (!userId)
            return test::FakeReply::fail(401, QStringLiteral("登录已过期，请重新登录"));
        return handler(request, *userId);
    };
}

} // namespace kivo::dev
