#include "cloud_server/server_manage/upgrade/upgrade_resources.h"

#include <QtMath>
#include <cmath>

namespace kivo {

namespace {

constexpr int kMaxDecimals = 12;

int roundedQuotient(qint64 n, qint64 divisor) { return int(std::lround(double(n) / double(divisor))); }

const QString kCores = QStringLiteral("核");
const QString kGigabytes = QStringLiteral("G");
const QString kPieces = QStringLiteral("个");

} // namespace

int UpgradeResource::maximum() const { return max ? *max : int(std::lround(upgraded * 1.5)); }

int UpgradeResource::clamp(int value) const { return qMax(current, qMin(value, maximum())); }

UpgradeResources UpgradeResources::startValues() {
    UpgradeResources r;
    r.m_rows = {{QStringLiteral("CPU"), kCores, 4, 9, 12},        {QStringLiteral("内存"), kGigabytes, 8, 12, 16},
                {QStringLiteral("储存"), kGigabytes, 8, 86, 100}, {QStringLiteral("端口"), kPieces, 2, 4, 6},
                {QStringLiteral("备份"), kPieces, 2, 18, 20},     {QStringLiteral("数据库"), kPieces, 2, 3, 5}};
    return r;
}

std::optional<int> UpgradeResources::readMaximum(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int UpgradeResources::presentValue(const cloud::CloudServer &server, Index index) {
    switch (index) {
    case Cpu:
        return roundedQuotient(server.cpu, 100);
    case Memory:
        return roundedQuotient(server.memory, 1024);
    case Disk:
        return roundedQuotient(server.disk, 1024);
    case Ports:
        return int(server.allocationLimit);
    case Backups:
        return int(server.backupLimit);
    case Databases:
    case Count:
        break;
    }
    return int(server.databaseLimit);
}

UpgradeResources UpgradeResources::fromServer(const cloud::CloudServer &server) {
    UpgradeResources r = startValues();
    const cloud::Node &node = server.node;
    const QString maxima[Count] = {node.cpuMax,  node.memoryMax,  node.diskMax,
                                   node.portMax, node.backupsMax, node.dbMax};
    for (int i = 0; i < Count; ++i) {
        UpgradeResource &row = r.m_rows[i];
        row.current = row.upgraded = presentValue(server, Index(i));
        row.max = readMaximum(maxima[i]);
    }
    return r;
}

QString UpgradeResources::exactQuotient(qint64 n, qint64 divisor) {
    const bool negative = (n < 0) != (divisor < 0);
    n = qAbs(n);
    divisor = qAbs(divisor);
    QString text = QString::number(n / divisor);
    qint64 rest = n % divisor;
    if (rest != 0) {
        text += QLatin1Char('.');
        for (int i = 0; rest != 0 && i < kMaxDecimals; ++i) {
            rest *= 10;
            text += QString::number(rest / divisor);
            rest %= divisor;
        }
    }
    return negative && text != QLatin1String("0") ? QLatin1Char('-') + text : text;
}

bool UpgradeResources::hasChanges() const {
    return std::any_of(m_rows.begin(), m_rows.end(), [](const UpgradeResource &row) { return row.differs(); });
}

bool UpgradeResources::differsFrom(const cloud::CloudServer &server) const {
    for (int i = 0; i < Count; ++i)
        if (m_rows.at(i).current != presentValue(server, Index(i)))
            return true;
    return false;
}

cloud::ServerUpgradeParam UpgradeResources::param(const cloud::CloudServer &server, const QString &couponId,
                                                  const QString &payType) const {
    cloud::ServerUpgradeParam param;
    param.serverId = server.id;
    // The rows round cores and memory; a resource left alone keeps the server's exact value.
    param.targetCpu = at(Cpu).differs() ? QString::number(at(Cpu).upgraded) : exactQuotient(server.cpu, 100);
    param.targetMemory =
        at(Memory).differs() ? QString::number(at(Memory).upgraded) : exactQuotient(server.memory, 1024);
    param.targetDisk = at(Disk).upgraded;
    param.targetPort = at(Ports).upgraded;
    param.targetBackups = at(Backups).upgraded;
    param.targetDb = at(Databases).upgraded;
    if (!couponId.isEmpty())
        param.userCouponId = couponId;
    param.payType = payType;
    return param;
}

} // namespace kivo
