#include "models/cloud/cloud_server.h"

#include "models/cloud/tolerant_json.h"
#include "theme/tokens/server_status_colors.h"
#include "utils/file_size_formatter.h"

namespace kivo::cloud {

namespace {
struct ServerStatusEntry {
    const char *key;
    const char *label;
    ServerTone tone;
};

// The labels and colours every cloud-server page shows.
constexpr ServerStatusEntry kServerStatusTable[] = {
    {"installing", "安装中", ServerTone::installing},
    {"restore", "回档中", ServerTone::pending},
    {"suspended", "已过期", ServerTone::stopped},
};

constexpr ServerStatusEntry kRunningStatusTable[] = {
    {"running", "运行中", ServerTone::running},      {"offline", "已停止", ServerTone::stopped},
    {"stopping", "停止中", ServerTone::stopped},     {"starting", "启动中", ServerTone::pending},
    {"connecting", "正在连接", ServerTone::unknown}, {"error", "无法连接，我们正在修复中...", ServerTone::stopped},
};

constexpr std::pair<const char *, const char *> kStatusTitleTable[] = {
    {"running", "运行中"},    {"starting", "启动中"},  {"stopping", "停止中"}, {"offline", "已停止"},
    {"installing", "安装中"}, {"suspended", "已过期"}, {"restore", "回档中"},  {"error", "错误"},
};

const char *const kUnknownStatusLabel = "未知";

template <std::size_t N> ServerStatusEntry findServerStatus(const ServerStatusEntry (&table)[N], const QString &key) {
    for (const auto &entry : table)
        if (key == QLatin1String(entry.key))
            return entry;
    return {nullptr, kUnknownStatusLabel, ServerTone::unknown};
}

QColor toneColour(ServerTone tone) {
    const ServerStatusColors &colours = tokens::serverStatus();
    switch (tone) {
    case ServerTone::running:
        return colours.running;
    case ServerTone::stopped:
        return colours.stopped;
    case ServerTone::pending:
        return colours.pending;
    case ServerTone::installing:
        return colours.installing;
    case ServerTone::none:
    case ServerTone::unknown:
        break;
    }
    return colours.unknown;
}

QDateTime readExpireTime(const QJsonObject &json) {
    // Only an ISO-8601 text counts; anything else leaves the expiry unknown rather than inventing one.
    if (!json.value(QStringLiteral("expireTime")).isString())
        return {};
    return json::optDateTime(json, QStringLiteral("expireTime"));
}
} // namespace

CloudServerPtr CloudServer::fromJson(const QJsonObject &json) {
    auto s = std::make_shared<CloudServer>();
    s->id = tolerant::text(json, QStringLiteral("id"));
    s->nodeId = tolerant::text(json, QStringLiteral("nodeId"));
    s->name = tolerant::text(json, QStringLiteral("name"));
    s->status = tolerant::nullableText(json, QStringLiteral("status"));
    s->memory = tolerant::integer(json, QStringLiteral("memory"));
    s->disk = tolerant::integer(json, QStringLiteral("disk"));
    s->io = tolerant::integer(json, QStringLiteral("io"));
    s->cpu = tolerant::integer(json, QStringLiteral("cpu"));
    s->startup = tolerant::text(json, QStringLiteral("startup"));
    s->allocationLimit = tolerant::integer(json, QStringLiteral("allocationLimit"));
    s->databaseLimit = tolerant::integer(json, QStringLiteral("databaseLimit"));
    s->backupLimit = tolerant::integer(json, QStringLiteral("backupLimit"));
    s->expireTime = readExpireTime(json);
    s->autoRenew = tolerant::integer(json, QStringLiteral("autoRenew"));
    s->state = tolerant::text(json, QStringLiteral("state"), QStringLiteral("unknown"));
    s->allocation = Allocation::fromJson(tolerant::object(json, QStringLiteral("allocation")));
    s->nest = NestInfo::fromJson(tolerant::object(json, QStringLiteral("nest")));
    s->expireDay = tolerant::integer(json, QStringLiteral("expireDay"));
    s->addrPort = tolerant::text(json, QStringLiteral("addrPort"));
    s->installStatus = tolerant::nullableText(json, QStringLiteral("installStatus"));
    s->image = tolerant::text(json, QStringLiteral("image"));
    s->sftpUsername = tolerant::text(json, QStringLiteral("sftpUsername"));
    s->serverCycleId = tolerant::text(json, QStringLiteral("serverCycleId"));
    s->cycleName = tolerant::text(json, QStringLiteral("cycleName"));
    if (const QJsonObject egg = tolerant::object(json, QStringLiteral("egg")); !egg.isEmpty())
        s->egg = EggInfo::fromJson(egg);
    s->packageType = tolerant::text(json, QStringLiteral("packageType"));
    s->eggId = tolerant::text(json, QStringLiteral("eggId"));
    s->integrationId = tolerant::text(json, QStringLiteral("integrationId"));
    s->node = Node::fromJson(tolerant::object(json, QStringLiteral("node")));
    return s;
}

QJsonObject CloudServer::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("nodeId"), nodeId},
            {QStringLiteral("name"), name},
            {QStringLiteral("status"), json::orNull(status)},
            {QStringLiteral("memory"), memory},
            {QStringLiteral("disk"), disk},
            {QStringLiteral("io"), io},
            {QStringLiteral("cpu"), cpu},
            {QStringLiteral("startup"), startup},
            {QStringLiteral("allocationLimit"), allocationLimit},
            {QStringLiteral("databaseLimit"), databaseLimit},
            {QStringLiteral("backupLimit"), backupLimit},
            {QStringLiteral("expiresAt"), json::dateTimeValue(expireTime)},
            {QStringLiteral("autoRenew"), autoRenew},
            {QStringLiteral("state"), state},
            {QStringLiteral("allocation"), allocation.toJson()},
            {QStringLiteral("nest"), nest.toJson()},
            {QStringLiteral("expireDay"), expireDay},
            {QStringLiteral("addrPort"), addrPort},
            {QStringLiteral("installStatus"), json::orNull(installStatus)},
            {QStringLiteral("cycleName"), cycleName},
            {QStringLiteral("image"), image},
            {QStringLiteral("sftpUsername"), sftpUsername},
            {QStringLiteral("serverCycleId"), serverCycleId},
            {QStringLiteral("egg"), egg ? QJsonValue(egg->toJson()) : QJsonValue()},
            {QStringLiteral("node"), node.toJson()}};
}

QString CloudServer::toString() const {
    const QStringList pairs{
        QStringLiteral("id: ") + id,
        QStringLiteral("nodeId: ") + nodeId,
        QStringLiteral("name: ") + name,
        QStringLiteral("status: ") + status.value_or(QStringLiteral("null")),
        QStringLiteral("memory: ") + FileSizeFormatter::formatMB(memory),
        QStringLiteral("disk: ") + FileSizeFormatter::formatMB(disk),
        QStringLiteral("addrPort: ") + addrPort,
        QStringLiteral("cycleName: ") + cycleName,
        QStringLiteral("image: ") + image,
        QStringLiteral("sftpUsername: ") + sftpUsername,
        QStringLiteral("serverCycleId: ") + serverCycleId,
        QStringLiteral("packageType: ") + packageType,
        QStringLiteral("eggId: ") + eggId,
        QStringLiteral("integrationId: ") + integrationId,
        QStringLiteral("node: ") + node.toString(),
    };
    return QStringLiteral("CloudServer(") + pairs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void CloudServer::setStatus(const QString &value) {
    const ServerStatusEntry entry = findServerStatus(kServerStatusTable, value);
    status = value;
    statusLabel = QString::fromUtf8(entry.label);
    m_statusTone = entry.tone;
}

void CloudServer::setRunningStatus(const std::optional<QString> &value) {
    runningStatus = value;
    if (!value) {
        runningStatusLabel.reset();
        m_runningTone = ServerTone::none;
        return;
    }
    const ServerStatusEntry entry = findServerStatus(kRunningStatusTable, *value);
    runningStatusLabel = QString::fromUtf8(entry.label);
    m_runningTone = entry.tone;
}

void CloudServer::clearStatus() {
    installStatus.reset();
    status.reset();
    statusLabel.reset();
    m_statusTone = ServerTone::none;
}

QString CloudServer::getStatusTitle() const {
    if (runningStatusLabel)
        return *runningStatusLabel;
    QString key = status.value_or(state);
    if (!status && key == QLatin1String("normal"))
        key = QStringLiteral("offline");
    for (const auto &[k, title] : kStatusTitleTable)
        if (key == QLatin1String(k))
            return QString::fromUtf8(title);
    return QString::fromUtf8(kUnknownStatusLabel);
}

QString CloudServer::getDisplayStatusTitle() const {
    if (statusLabel)
        return *statusLabel;
    if (runningStatusLabel)
        return *runningStatusLabel;
    return getStatusTitle();
}

std::optional<QColor> CloudServer::runningStatusColor() const {
    if (m_runningTone == ServerTone::none)
        return std::nullopt;
    return toneColour(m_runningTone);
}

std::optional<QColor> CloudServer::statusColor() const {
    if (m_statusTone == ServerTone::none)
        return std::nullopt;
    return toneColour(m_statusTone);
}

QColor CloudServer::displayColor() const {
    if (const auto running = runningStatusColor())
        return *running;
    if (const auto colour = statusColor())
        return *colour;
    return tokens::serverStatus().unknown;
}

} // namespace kivo::cloud
