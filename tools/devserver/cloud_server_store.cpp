#include "cloud_server_store.h"
#include "dev_clock.h"

#include "cloud_demo_ids.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kivo::dev::cloud {

namespace {

struct NodeInfo {
    QString id;
    QString name;
    QString cpuMax;    // cores
    QString memoryMax; // GB
    QString diskMax;   // GB
    QString portMax;
    QString dbMax;
    QString backupsMax;
};

NodeInfo nodeInfo(const QString &id) {
    if (id == kSouthNode)
        return {id, QStringLiteral("华南一区 · 至强 6348"), "12", "24", "120", "6", "4", "8"};
    return {id, QStringLiteral("华东一区 · 锐龙 7950X"), "16", "32", "200", "8", "5", "10"};
}

QString nestName(int nestId) {
    switch (nestId) {
    case kBlockWorldNest:
        return QStringLiteral("方块世界");
    case kTerraNest:
        return QStringLiteral("泰拉探险");
    case kWildNest:
        return QStringLiteral("荒野求生");
    default:
        return {};
    }
}

QString eggName(int eggId) {
    switch (eggId) {
    case kBlockWorldVanillaEgg:
        return QStringLiteral("原版服务端");
    case kBlockWorldModdedEgg:
        return QStringLiteral("模组服务端");
    case kTerraEgg:
        return QStringLiteral("泰拉标准服");
    case kWildEgg:
        return QStringLiteral("荒野专用服");
    default:
        return {};
    }
}

QString jsonString(const QString &text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The JSON text of the label -> image map, written by hand so the labels keep their order.
QString imagesText(const QList<std::pair<QString, QString>> &images) {
    QStringList members;
    for (const auto &[label, image] : images)
        members.append(jsonString(label) + QLatin1Char(':') + jsonString(image));
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

QList<std::pair<QString, QString>> runtimeImagesOf(int eggId) {
    switch (eggId) {
    case kBlockWorldVanillaEgg:
        return {{QStringLiteral("Java 21"), QStringLiteral("kivo/runtime-jre21:latest")}};
    case kBlockWorldModdedEgg:
        return {{QStringLiteral("Java 8"), QStringLiteral("kivo/runtime-jre8:latest")},
                {QStringLiteral("Java 11"), QStringLiteral("kivo/runtime-jre11:latest")},
                {QStringLiteral("Java 17"), QStringLiteral("kivo/runtime-jre17:latest")},
                {QStringLiteral("Java 21"), QStringLiteral("kivo/runtime-jre21:latest")}};
    case kTerraEgg:
        return {{QStringLiteral("Mono 6"), QStringLiteral("kivo/runtime-mono6:latest")}};
    case kWildEgg:
        return {{QStringLiteral("SteamCMD"), QStringLiteral("kivo/runtime-steamcmd:latest")}};
    default:
        return {};
    }
}

int RentedServer::expireDay() const {
    if (permanent)
        return 36500;
    // Calendar days from today to the expiry day: negative once it has passed.
    return int(kivo::dev::serverNow().date().daysTo(expireTime.toLocalTime().date()));
}

const PortRecord *RentedServer::primaryPort() const {
    for (const PortRecord &port : ports)
        if (port.id == primaryPortId)
            return &port;
    return ports.isEmpty() ? nullptr : &ports.first();
}

CloudServerStore::CloudServerStore(CloudTimings timings, QObject *parent) : QObject(parent), m_timings(timings) {}

RentedServer &CloudServerStore::add(RentedServer server) {
    if (server.id.isEmpty())
        server.id = QStringLiteral("cs-%1").arg(m_nextNumber++);
    m_servers.push_back(std::make_unique<RentedServer>(std::move(server)));
    return *m_servers.back();
}

RentedServer *CloudServerStore::find(const QString &id) {
    for (const auto &server : m_servers)
        if (server->id == id)
            return server.get();
    return nullptr;
}

RentedServer *CloudServerStore::owned(const QString &userId, const QString &id) {
    RentedServer *server = find(id);
    return server && server->ownerId == userId ? server : nullptr;
}

QList<RentedServer *> CloudServerStore::serversOf(const QString &userId) {
    QList<RentedServer *> mine;
    for (const auto &server : m_servers)
        if (server->ownerId == userId)
            mine.append(server.get());
    return mine;
}

QJsonObject serverJson(const RentedServer &server, const QString &baseUrl) {
    const PortRecord *primary = server.primaryPort();
    const QString ip = QStringLiteral("127.0.0.1");
    const int port = primary ? primary->port : 0;
    NodeInfo node = nodeInfo(server.nodeId);
    if (!server.nodeName.isEmpty())
        node.name = server.nodeName;
    const auto images = runtimeImagesOf(server.eggId);
    const QJsonValue status = server.installing  ? QJsonValue(QStringLiteral("installing"))
                              : server.restoring ? QJsonValue(QStringLiteral("restore"))
                              : server.expired() ? QJsonValue(QStringLiteral("suspended"))
                                                 : QJsonValue(QJsonValue::Null);
    QJsonObject egg{{"id", server.eggId}, {"name", eggName(server.eggId)}};
    egg.insert("dockerImages", images.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(imagesText(images)));
    return {
        {"id", server.id},
        {"nodeId", server.nodeId},
        {"name", server.name},
        {"status", status},
        {"memory", server.memory},
        {"disk", server.disk},
        {"io", server.io},
        {"cpu", server.cpu},
        {"startup", server.startup},
        {"allocationLimit", server.allocationLimit},
        {"databaseLimit", server.databaseLimit},
        {"backupLimit", server.backupLimit},
        {"expireTime", server.expireTime.toString(Qt::ISODate)},
        {"autoRenew", server.autoRenew},
        {"state", server.state},
        {"allocation",
         QJsonObject{
             {"id", primary ? primary->id : 0}, {"ip", ip}, {"ipAlias", ip}, {"port", port}, {"serverId", server.id}}},
        {"nest", QJsonObject{{"id", server.nestId},
                             {"description", nestName(server.nestId)},
                             {"image", baseUrl + QStringLiteral("/cloudPicture/nest-%1.png").arg(server.nestId)}}},
        {"expireDay", server.expireDay()},
        {"addrPort", QStringLiteral("%1:%2").arg(ip).arg(port)},
        {"installStatus", server.installing ? QJsonValue(QStringLiteral("installing")) : QJsonValue()},
        {"image", server.image},
        {"sftpUsername", QStringLiteral("kivo.%1").arg(server.id.section(QLatin1Char('-'), -1))},
        {"serverCycleId", server.serverCycleId},
        {"cycleName", server.cycleName},
        {"egg", egg},
        {"packageType", server.packageType},
        {"eggId", QString::number(server.eggId)},
        {"integrationId", server.integrationId},
        {"node", QJsonObject{{"id", node.id},
                             {"name", node.name},
                             {"cpuMax", node.cpuMax},
                             {"memoryMax", node.memoryMax},
                             {"diskMax", node.diskMax},
                             {"portMax", node.portMax},
                             {"dbMax", node.dbMax},
                             {"backupsMax", node.backupsMax}}}};
}

QJsonObject portJson(const RentedServer &server, const PortRecord &port) {
    const PortRecord *primary = server.primaryPort();
    return {{"id", port.id},
            {"ipAlias", QStringLiteral("127.0.0.1")},
            {"port", port.port},
            {"notes", port.notes ? QJsonValue(*port.notes) : QJsonValue()},
            {"isDefault", primary && primary->id == port.id}};
}

QJsonObject backupJson(const BackupRecord &backup) {
    QJsonArray ignored;
    for (const QString &path : backup.ignored)
        ignored.append(path);
    return {{"uuid", backup.uuid},
            {"is_successful", backup.successful},
            {"is_locked", backup.locked},
            {"name", backup.name},
            {"ignored_files", ignored},
            {"checksum", backup.checksum},
            {"bytes", backup.bytes},
            {"created_at", backup.createdAt.toString(Qt::ISODate)},
            {"completed_at",
             backup.completedAt.isValid() ? QJsonValue(backup.completedAt.toString(Qt::ISODate)) : QJsonValue()}};
}

QJsonObject databaseJson(const DatabaseRecord &database) {
    return {{"id", database.id},
            {"host", QJsonObject{{"address", "127.0.0.1"}, {"port", 3306}}},
            {"name", database.name},
            {"username", database.username},
            {"connections_from", database.remote},
            {"max_connections", 0},
            // A database whose user has no password yet comes without the password level.
            {"relationships",
             database.password.isEmpty()
                 ? QJsonValue(QJsonValue::Null)
                 : QJsonValue(QJsonObject{
                       {"password", QJsonObject{{"object", "database_password"},
                                                {"attributes", QJsonObject{{"password", database.password}}}}}})}};
}

QJsonObject startupVariableJson(const StartupVariableRecord &variable) {
    return {{"name", variable.name},          {"description", variable.description},
            {"env_variable", variable.env},   {"default_value", variable.defaultValue},
            {"server_value", variable.value}, {"is_editable", variable.editable},
            {"rules", variable.rules}};
}

} // namespace kivo::dev::cloud
