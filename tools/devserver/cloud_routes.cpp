#include "cloud_consoles.h"
#include "cloud_demo_ids.h"
#include "cloud_route_support.h"
#include "cloud_server_factory.h"
#include "dev_clock.h"

#include "utils/json_reader.h"

#include <QRegularExpression>
#include <cmath>

using kivo::dev::DevContext;
using namespace kivo::dev::cloud;

namespace {

// The rented servers' area: the store, the consoles and the context their routes share live as long as the
// server that answers the routes.
struct CloudArea : QObject {
    CloudArea(DevContext &dev, QObject *parent) : QObject(parent), store(CloudTimings{}), consoles(store) {
        cloud = std::make_unique<CloudRouteContext>(CloudRouteContext{dev, store, consoles});
    }
    CloudServerStore store;
    CloudConsoles consoles;
    std::unique_ptr<CloudRouteContext> cloud;
};

int intOf(const QJsonObject &o, const QString &key, int fallback) {
    const auto value = kivo::json::wholeNumber(o.value(key));
    return value ? int(*value) : fallback;
}

void extendExpiry(RentedServer &server, int days) {
    if (days < 0) {
        server.permanent = true;
        server.expireTime = QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC);
        return;
    }
    const QDateTime now = kivo::dev::serverNow().toUTC();
    server.expireTime = std::max(now, server.expireTime).addDays(days);
}

void setSeams(CloudArea &area) {
    DevContext &dev = area.cloud->dev;
    CloudServerStore &store = area.store;
    CloudConsoles &consoles = area.consoles;

    dev.ownsServer = [&store](const QString &userId, const QString &serverId) {
        return store.owned(userId, serverId) != nullptr;
    };

    // The purchase form, plus what the order knows: the chosen "package" (cpu in percent of one core, memory
    // and disk in MB, "port", "db", "backups"), "nodeId", "nodeName", "cycleName" and "days" (-1: permanent;
    // without it 30 a cycle).
    dev.addPurchasedServer = [&store, &consoles](const QString &userId, const QJsonObject &form) {
        const int nestId = intOf(form, "nestId", kBlockWorldNest);
        const bool fromPack = form.value("packageType").toString() == QLatin1String("integration");
        const int eggId = fromPack ? kBlockWorldModdedEgg : intOf(form, "eggId", defaultEggOf(nestId));
        const QJsonObject package = form.value("package").toObject();
        ServerPlan plan;
        plan.cpu = intOf(package, "cpu", plan.cpu);
        plan.memory = intOf(package, "memory", plan.memory);
        plan.disk = intOf(package, "disk", plan.disk);
        plan.ports = intOf(package, "port", plan.ports);
        plan.databases = intOf(package, "db", package.isEmpty() ? plan.databases : 0);
        plan.backups = intOf(package, "backups", package.isEmpty() ? plan.backups : 0);
        QString name = form.value("serverName").toString().trimmed();
        if (name.isEmpty())
            name = QStringLiteral("新的云服务器");
        RentedServer server = newServer(userId, name, nestId, eggId, form.value("nodeId").toString(kEastNode), plan);
        if (fromPack) {
            server.packageType = QStringLiteral("integration");
            server.integrationId = form.value("integrationId").toString();
        }
        server.autoRenew = intOf(form, "autoRenew", 0) == 1 ? 1 : 0;
        server.serverCycleId = form.value("serverCycleId").toString(server.serverCycleId);
        const int days = intOf(form, "days", 30 * qMax(1, intOf(form, "buyNum", 1)));
        server.cycleName = form.value("cycleName").toString(days < 0 ? QStringLiteral("永久") : server.cycleName);
        server.expireTime = kivo::dev::serverNow().toUTC();
        extendExpiry(server, days);
        RentedServer &added = store.add(std::move(server));
        consoles.open(added);
        consoles.install(added, CloudConsoles::InstallStart::WhenWatched);
        return added.id;
    };

    dev.serverRecord = [&store, &dev](const QString &serverId) -> std::optional<QJsonObject> {
        const RentedServer *server = store.find(serverId);
        return server ? std::optional(serverJson(*server, dev.server.baseUrl())) : std::nullopt;
    };

    dev.renewServer = [&store](const QString &serverId, int days) {
        if (RentedServer *server = store.find(serverId)) {
            extendExpiry(*server, days);
            server->state = QStringLiteral("normal");
        }
    };

    // Targets in cores and GB as the upgrade page sends them (cores and memory may be decimal texts such as
    // "1.5"); nothing ever shrinks.
    dev.upgradeServer = [&store](const QString &serverId, const QJsonObject &params) {
        RentedServer *server = store.find(serverId);
        if (!server)
            return;
        const auto scaled = [&params](const char *key, int unit) {
            return int(std::lround(params.value(QLatin1String(key)).toVariant().toDouble() * unit));
        };
        server->cpu = qMax(server->cpu, scaled("targetCpu", 100));
        server->memory = qMax(server->memory, scaled("targetMemory", 1024));
        server->disk = qMax(server->disk, intOf(params, "targetDisk", 0) * 1024);
        server->allocationLimit = qMax(server->allocationLimit, intOf(params, "targetPort", 0));
        server->backupLimit = qMax(server->backupLimit, intOf(params, "targetBackups", 0));
        server->databaseLimit = qMax(server->databaseLimit, intOf(params, "targetDb", 0));
        for (StartupVariableRecord &variable : server->variables)
            if (variable.env == QLatin1String("SERVER_MEMORY"))
                variable.value = QString::number(server->memory);
    };

    // A code's item names its plan, as "体验云服 4核8G".
    dev.addRedeemedServer = [&store, &consoles](const QString &userId, const QString &itemName, int days) {
        static const QRegularExpression size(QStringLiteral("(\\d+)核(\\d+)G"));
        ServerPlan plan;
        if (const auto match = size.match(itemName); match.hasMatch()) {
            plan.cpu = match.captured(1).toInt() * 100;
            plan.memory = match.captured(2).toInt() * 1024;
        }
        RentedServer server = newServer(userId, itemName.isEmpty() ? QStringLiteral("兑换的云服务器") : itemName,
                                        kBlockWorldNest, kBlockWorldVanillaEgg, kEastNode, plan);
        server.serverCycleId = QString();
        server.cycleName = QStringLiteral("兑换");
        server.expireTime = kivo::dev::serverNow().toUTC();
        extendExpiry(server, days);
        RentedServer &added = store.add(std::move(server));
        consoles.open(added);
        consoles.install(added, CloudConsoles::InstallStart::WhenWatched);
        return added.id;
    };
}

} // namespace

// The demo account's rented servers with their consoles and management endpoints.
KIVO_DEV_ROUTES(cloud_servers) {
    auto *area = new CloudArea(context, &context.server);
    seedDemoServers(area->store, area->consoles);
    setSeams(*area);
    installServerSettingsRoutes(*area->cloud);
    installPortRoutes(*area->cloud);
    installBackupRoutes(*area->cloud);
    installDatabaseRoutes(*area->cloud);
    installCloudDevControls(*area->cloud);
}
