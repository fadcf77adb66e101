#include "cloud_catalogue.h"
#include "cloud_consoles.h"
#include "cloud_demo_ids.h"
#include "cloud_route_support.h"
#include "cloud_startup_rules.h"

#include <QJsonArray>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {
constexpr int kMaxNameLength = 30;

// Reinstalling and power changes wait while the server installs or restores.
std::optional<FakeReply> busyRefusal(const RentedServer &server) {
    if (server.expired())
        return refused(QStringLiteral("服务器已过期，请先续费"));
    if (server.installing)
        return refused(QStringLiteral("服务器正在安装中，请稍后再试"));
    if (server.restoring)
        return refused(QStringLiteral("服务器正在回档中，请稍后再试"));
    return std::nullopt;
}
} // namespace

// The server list, the console ticket and the launch settings: name, auto-renewal, runtime image, startup
// variables and a reinstallation that keeps the files.
void installServerSettingsRoutes(CloudRouteContext &cloud) {
    auto &server = cloud.dev.server;

    server.setHandler("GET", "/servers/getMyServers",
                      cloud.dev.signedIn([&cloud](const RecordedRequest &, const QString &userId) {
                          QJsonArray list;
                          for (const RentedServer *rented : cloud.store.serversOf(userId))
                              list.append(serverJson(*rented, cloud.dev.server.baseUrl()));
                          if (userId == kDemoUserId)
                              for (const QJsonValue &bulk : std::as_const(cloud.store.bulkListed))
                                  list.append(bulk);
                          return FakeReply::ok(list);
                      }));

    const QString ticketPrefix = QStringLiteral("/servers/getWebsocket/");
    server.setHandler("GET", ticketPrefix + QLatin1Char('*'),
                      cloud.dev.signedIn([&cloud, ticketPrefix](const RecordedRequest &request, const QString &userId) {
                          const auto ids = pathIds(request, ticketPrefix, 1);
                          RentedServer *rented = ids ? cloud.store.owned(userId, ids->first()) : nullptr;
                          std::optional<CloudConsoles::Ticket> ticket;
                          if (rented && rented->expired())
                              return refused(QStringLiteral("服务器已过期，请先续费"));
                          if (rented)
                              ticket = cloud.consoles.ticket(*rented);
                          else if (ids && userId == kDemoUserId && cloud.store.bulkConsoles &&
                                   cloud.store.bulkIds.contains(ids->first()))
                              ticket = cloud.consoles.unreachableTicket();
                          if (!ticket)
                              return serverMissing();
                          return FakeReply::ok(QJsonObject{{"socket", ticket->socket}, {"token", ticket->token}});
                      }));

    server.setHandler("POST", "/servers/renameServer",
                      bodyServerHandler(cloud, [](const RecordedRequest &request, RentedServer &rented) {
                          const QString name = request.json()["name"].toString();
                          if (name.trimmed().isEmpty())
                              return refused(QStringLiteral("服务器名称不能为空"));
                          if (name.size() > kMaxNameLength)
                              return refused(QStringLiteral("服务器名称不能超过%1个字符").arg(kMaxNameLength));
                          rented.name = name;
                          return FakeReply::ok();
                      }));

    server.setHandler("POST", "/servers/updateAutoRenew",
                      bodyServerHandler(cloud, [](const RecordedRequest &request, RentedServer &rented) {
                          const QJsonValue value = request.json()["autoRenew"];
                          if (!value.isDouble() || (value.toDouble() != 0 && value.toDouble() != 1))
                              return refused(QStringLiteral("自动续费参数错误"));
                          rented.autoRenew = value.toInt();
                          return FakeReply::ok();
                      }));

    server.setHandler("POST", "/servers/updateDockerImage",
                      bodyServerHandler(cloud, [](const RecordedRequest &request, RentedServer &rented) {
                          const QString image = request.json()["dockerImage"].toString();
                          for (const auto &[label, offered] : runtimeImagesOf(rented.eggId)) {
                              if (offered == image) {
                                  rented.image = image;
                                  return FakeReply::ok();
                              }
                          }
                          return refused(QStringLiteral("不支持的运行环境"));
                      }));

    setPathServerHandler(cloud, "GET", "/servers/getStartup/", 1,
                         [](const RecordedRequest &, RentedServer &rented, const QStringList &) {
                             QJsonArray list;
                             for (const StartupVariableRecord &variable : rented.variables)
                                 list.append(startupVariableJson(variable));
                             return FakeReply::ok(list);
                         });

    server.setHandler("POST", "/servers/updateStartup",
                      bodyServerHandler(cloud, [](const RecordedRequest &request, RentedServer &rented) {
                          const QJsonObject body = request.json().toObject();
                          const QString key = body.value("key").toString();
                          const QJsonValue value = body.value("value");
                          for (StartupVariableRecord &variable : rented.variables) {
                              if (variable.env != key)
                                  continue;
                              if (!variable.editable)
                                  return refused(QStringLiteral("该参数不允许修改"));
                              if (!value.isString())
                                  return refused(QStringLiteral("参数值必须是文本"));
                              if (const auto problem = startupRuleViolation(variable.rules, value.toString()))
                                  return refused(variable.name + QStringLiteral(": ") + *problem);
                              variable.value = value.toString();
                              return FakeReply::ok();
                          }
                          return refused(QStringLiteral("启动参数不存在"));
                      }));

    setPathServerHandler(cloud, "POST", "/servers/reinstall/", 1,
                         [&cloud](const RecordedRequest &, RentedServer &rented, const QStringList &) {
                             if (const auto reply = busyRefusal(rented))
                                 return *reply;
                             cloud.consoles.install(rented);
                             return FakeReply::ok();
                         });

    // A reinstallation from another deployment package or mod pack of the server's game; the console shows the
    // installation as for a new server.
    server.setHandler("POST", "/servers/integrationPackageReinstall",
                      bodyServerHandler(cloud, [&cloud](const RecordedRequest &request, RentedServer &rented) {
                          if (const auto reply = busyRefusal(rented))
                              return *reply;
                          const QJsonObject body = request.json().toObject();
                          const QString kind = body.value("packageType").toString();
                          if (kind == QLatin1String("egg")) {
                              const DemoEgg *egg = findEgg(body.value("eggId").toVariant().toString().toInt());
                              if (!egg || egg->nestId != rented.nestId)
                                  return refused(QStringLiteral("部署包不存在"));
                              rented.eggId = egg->id;
                              rented.integrationId.clear();
                          } else if (kind == QLatin1String("integration")) {
                              const QString packId = body.value("integrationId").toString();
                              if (rented.nestId != kBlockWorldNest || !findModPack(packId))
                                  return refused(QStringLiteral("整合包不存在"));
                              rented.eggId = kBlockWorldModdedEgg;
                              rented.integrationId = packId;
                          } else {
                              return refused(QStringLiteral("部署类型不正确"));
                          }
                          rented.packageType = kind;
                          cloud.consoles.install(rented);
                          return FakeReply::ok();
                      }));
}

} // namespace kivo::dev::cloud
