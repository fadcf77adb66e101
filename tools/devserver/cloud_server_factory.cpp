#include "cloud_server_factory.h"
#include "dev_clock.h"

#include "cloud_consoles.h"
#include "cloud_demo_ids.h"
#include "cloud_route_support.h"

#include <QCryptographicHash>
#include <QUuid>

namespace kivo::dev::cloud {

namespace {

int g_nextPortId = 3001;
int g_nextPortNumber = 25565;

StartupVariableRecord startupVariable(const QString &name, const QString &description, const QString &env,
                                      const QString &value, const QString &rules, bool editable = true) {
    return {name, description, env, value, value, rules, editable};
}

QList<StartupVariableRecord> startupVariablesOf(int eggId, int memory) {
    const auto players = [](int most) {
        return startupVariable(QStringLiteral("最大玩家数"), QStringLiteral("同时在线的玩家上限"),
                               QStringLiteral("MAX_PLAYERS"), QStringLiteral("10"),
                               QStringLiteral("required|integer|between:1,%1").arg(most));
    };
    const auto memoryLimit = startupVariable(QStringLiteral("内存上限"), QStringLiteral("由套餐决定，单位MB"),
                                             QStringLiteral("SERVER_MEMORY"), QString::number(memory),
                                             QStringLiteral("required|integer"), false);
    switch (eggId) {
    case kBlockWorldModdedEgg:
        return {startupVariable(QStringLiteral("模组加载器"), QStringLiteral("整合包使用的模组加载器"),
                                QStringLiteral("MOD_LOADER"), QStringLiteral("forge"),
                                QStringLiteral("required|string|in:forge,fabric,neoforge|max:20")),
                startupVariable(QStringLiteral("JVM参数"), QStringLiteral("附加的Java虚拟机参数，可留空"),
                                QStringLiteral("JVM_ARGS"), QStringLiteral("-XX:+UseG1GC"),
                                QStringLiteral("nullable|string|max:200")),
                players(100), memoryLimit};
    case kTerraEgg:
        return {startupVariable(QStringLiteral("世界名称"), QStringLiteral("启动时加载的世界"),
                                QStringLiteral("WORLD_NAME"), QStringLiteral("星落之地"),
                                QStringLiteral("required|string|max:32")),
                startupVariable(QStringLiteral("难度"), QStringLiteral("0 经典，1 专家，2 大师，3 旅途"),
                                QStringLiteral("DIFFICULTY"), QStringLiteral("1"),
                                QStringLiteral("required|integer|in:0,1,2,3")),
                players(16)};
    case kWildEgg:
        return {startupVariable(QStringLiteral("服务器名称"), QStringLiteral("在服务器浏览器中显示的名称"),
                                QStringLiteral("SERVER_NAME"), QStringLiteral("荒野营地"),
                                QStringLiteral("required|string|max:40")),
                startupVariable(QStringLiteral("加入密码"), QStringLiteral("留空则无需密码"),
                                QStringLiteral("SERVER_PASSWORD"), QString(), QStringLiteral("nullable|string|max:20")),
                players(32)};
    default:
        return {startupVariable(QStringLiteral("游戏版本"), QStringLiteral("服务端的游戏版本"),
                                QStringLiteral("GAME_VERSION"), QStringLiteral("1.21.1"),
                                QStringLiteral("required|string|in: 1.20.4, 1.20.6 ,1.21.1 , latest|max:20")),
                startupVariable(QStringLiteral("服务端文件"), QStringLiteral("启动时运行的jar文件"),
                                QStringLiteral("SERVER_JARFILE"), QStringLiteral("server.jar"),
                                QStringLiteral("required|string|max:64")),
                players(100), memoryLimit};
    }
}

QString startupOf(int eggId) {
    switch (eggId) {
    case kTerraEgg:
        return QStringLiteral("./TerraServer -port {{SERVER_PORT}} -world {{WORLD_NAME}} -players {{MAX_PLAYERS}}");
    case kWildEgg:
        return QStringLiteral("./WildServer -log -port={{SERVER_PORT}} -name=\"{{SERVER_NAME}}\"");
    default:
        return QStringLiteral("java -Xms128M -Xmx{{SERVER_MEMORY}}M {{JVM_ARGS}} -jar {{SERVER_JARFILE}} nogui");
    }
}

BackupRecord demoBackup(const QString &name, int daysAgo, qint64 bytes, bool locked) {
    BackupRecord backup;
    backup.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    backup.name = name;
    backup.locked = locked;
    backup.successful = true;
    backup.checksum =
        QStringLiteral("sha1:") +
        QString::fromLatin1(QCryptographicHash::hash(backup.uuid.toUtf8(), QCryptographicHash::Sha1).toHex());
    backup.bytes = bytes;
    backup.createdAt = kivo::dev::serverNow().toUTC().addDays(-daysAgo);
    backup.completedAt = backup.createdAt.addSecs(95);
    return backup;
}

void addDatabase(RentedServer &server, const QString &name, const QString &remote,
                 std::optional<QString> password = std::nullopt) {
    const QString number = server.id.section(QLatin1Char('-'), -1);
    server.databases.append(
        {QStringLiteral("db%1").arg(server.nextDatabase++), QStringLiteral("s%1_%2").arg(number, name),
         QStringLiteral("u%1_%2").arg(number, randomText(6).toLower()), remote, password.value_or(randomText(16))});
}

} // namespace

int defaultEggOf(int nestId) {
    switch (nestId) {
    case kTerraNest:
        return kTerraEgg;
    case kWildNest:
        return kWildEgg;
    default:
        return kBlockWorldVanillaEgg;
    }
}

RentedServer newServer(const QString &ownerId, const QString &name, int nestId, int eggId, const QString &nodeId,
                       const ServerPlan &plan) {
    RentedServer server;
    server.ownerId = ownerId;
    server.name = name;
    server.nestId = nestId;
    server.eggId = eggId;
    server.nodeId = nodeId;
    server.cpu = plan.cpu;
    server.memory = plan.memory;
    server.disk = plan.disk;
    server.allocationLimit = plan.ports;
    server.databaseLimit = plan.databases;
    server.backupLimit = plan.backups;
    server.startup = startupOf(eggId);
    const auto images = runtimeImagesOf(eggId);
    server.image = images.isEmpty() ? QString() : images.constLast().second;
    server.variables = startupVariablesOf(eggId, plan.memory);
    server.expireTime = kivo::dev::serverNow().toUTC().addDays(30);
    server.serverCycleId = QStringLiteral("cycle-month");
    server.cycleName = QStringLiteral("月付");
    // Every server gets its first port; a plan with more ports gets a second one to choose from.
    for (int i = 0; i < qMin(plan.ports, 2); ++i) {
        server.ports.append({g_nextPortId++, g_nextPortNumber, std::nullopt});
        g_nextPortNumber += 7;
    }
    server.primaryPortId = server.ports.isEmpty() ? 0 : server.ports.first().id;
    return server;
}

void seedDemoServers(CloudServerStore &store, CloudConsoles &consoles) {
    const QString owner = kDemoUserId;
    const QDateTime now = kivo::dev::serverNow().toUTC();

    RentedServer survival = newServer(owner, QStringLiteral("方块生存服"), kBlockWorldNest, kBlockWorldVanillaEgg,
                                      kEastNode, {400, 8192, 40960, 4, 3, 3});
    survival.id = QStringLiteral("cs-1001");
    survival.initialPowerState = QStringLiteral("running");
    survival.autoRenew = 1;
    survival.expireTime = now.addDays(26);
    survival.ports[0].notes = QStringLiteral("游戏端口");
    survival.ports.append({g_nextPortId++, 8123, QStringLiteral("在线地图")});
    survival.backups = {demoBackup(QStringLiteral("开服存档"), 20, 268435456, true),
                        demoBackup(QStringLiteral("每日备份"), 1, 734003200, false)};
    // At its limit of three: one database whose password holds characters of an address, one without a password.
    addDatabase(survival, QStringLiteral("world"), QStringLiteral("%"));
    addDatabase(survival, QStringLiteral("shop"), QStringLiteral("%"), QStringLiteral("Kv&8#tq?2%Lm"));
    addDatabase(survival, QStringLiteral("logs"), QStringLiteral("127.0.0.1"), QString());

    RentedServer terra =
        newServer(owner, QStringLiteral("泰拉冒险岛"), kTerraNest, kTerraEgg, kSouthNode, {200, 4096, 20480, 2, 0, 2});
    terra.id = QStringLiteral("cs-1002");
    terra.expireTime = now.addDays(12);
    terra.serverCycleId = QStringLiteral("cycle-quarter");
    terra.cycleName = QStringLiteral("季付");
    terra.backups = {demoBackup(QStringLiteral("空白地图"), 9, 512, false)};

    RentedServer wild =
        newServer(owner, QStringLiteral("荒野求生联机"), kWildNest, kWildEgg, kEastNode, {400, 16384, 51200, 2, 1, 1});
    wild.id = QStringLiteral("cs-1003");
    wild.installing = true;

    RentedServer old = newServer(owner, QStringLiteral("旧世界存档"), kBlockWorldNest, kBlockWorldVanillaEgg,
                                 kSouthNode, {200, 4096, 20480, 2, 1, 2});
    old.id = QStringLiteral("cs-1004");
    old.state = QStringLiteral("expire");
    old.expireTime = now.addDays(-3).addSecs(-3600);
    old.backups = {demoBackup(QStringLiteral("到期前备份"), 4, 157286400, true)};

    RentedServer modded = newServer(owner, QStringLiteral("模组冒险整合包"), kBlockWorldNest, kBlockWorldModdedEgg,
                                    kEastNode, {600, 12288, 61440, 3, 2, 4});
    modded.id = QStringLiteral("cs-1005");
    modded.packageType = QStringLiteral("integration");
    modded.integrationId = modPackId(1);
    modded.initialPowerState = QStringLiteral("running");
    // One of several offered, written with its registry: it matches its label only by containment.
    modded.image = QStringLiteral("registry.kivo.test/") + runtimeImagesOf(kBlockWorldModdedEgg).at(2).second;
    modded.permanent = true;
    modded.expireTime = QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC);
    modded.serverCycleId = QStringLiteral("cycle-forever");
    modded.cycleName = QStringLiteral("永久");
    modded.backups = {demoBackup(QStringLiteral("装模组前"), 6, 1288490188, false),
                      demoBackup(QStringLiteral("插件配置"), 2, 47104, false)};
    modded.backups.last().addressWithoutBody = true;
    addDatabase(modded, QStringLiteral("plugins"), QStringLiteral("127.0.0.1"));

    RentedServer away =
        newServer(owner, QStringLiteral("备用节点服"), kTerraNest, kTerraEgg, kSouthNode, {100, 2048, 10240, 1, 0, 0});
    away.id = QStringLiteral("cs-1006");
    away.unreachable = true;
    away.eggId = 0; // deployed from a package that offers no runtime images
    away.image = QStringLiteral("kivo/runtime-legacy:2019");

    for (RentedServer *server : {&survival, &terra, &wild, &old, &modded, &away}) {
        RentedServer &added = store.add(std::move(*server));
        consoles.open(added);
        if (added.installing)
            consoles.installSlowly(added);
    }
}

} // namespace kivo::dev::cloud
