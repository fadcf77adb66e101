#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <memory>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

// The programs the server asks about, and the last running-program report of each member.
KIVO_DEV_ROUTES(sys) {
    const QJsonArray known{QJsonObject{{"id", "1"}, {"processName", "javaw.exe"}},
                           QJsonObject{{"id", "2"}, {"processName", "cloudmusic.exe"}},
                           QJsonObject{{"id", "3"}, {"processName", "QQMusic.exe"}},
                           QJsonObject{{"id", "4"}, {"processName", "KuGou.exe"}},
                           QJsonObject{{"id", "5"}, {"processName", "League of Legends.exe"}}};
    auto reports = std::make_shared<QMap<QString, QJsonArray>>();

    context.server.setHandler(
        "GET", "/sysProcess/getProcess",
        context.signedIn([known](const RecordedRequest &, const QString &) { return FakeReply::ok(known); }));

    context.server.setHandler("POST", "/userProcess/subProcess",
                              context.signedIn([reports](const RecordedRequest &request, const QString &userId) {
                                  const auto body = request.json();
                                  if (!body.isArray())
                                      return FakeReply::fail(500, QStringLiteral("参数错误"));
                                  reports->insert(userId, body.toArray());
                                  return FakeReply::ok();
                              }));
}
