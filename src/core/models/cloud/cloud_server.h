#pragma once

#include "models/cloud/allocation.h"
#include "models/cloud/egg_info.h"
#include "models/cloud/nest_info.h"
#include "models/cloud/node.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

namespace kivo::cloud {

class CloudServer;

// Which of the theme's status colours a state takes; resolved against the theme when asked.
enum class ServerTone : quint8 { none, running, stopped, pending, installing, unknown };

// The records are shared: the server store holds them and a page keeps a reference, so a replaced list never
// leaves a page with a dead record.
using CloudServerPtr = std::shared_ptr<CloudServer>;
// What pages hold: they read a record and change it only through the store, so every change notifies.
using CloudServerConstPtr = std::shared_ptr<const CloudServer>;

// The launch settings a user changed on the server and the server took: each one set is written to the record.
struct LaunchSettingsChange {
    std::optional<QString> name;
    std::optional<qint64> autoRenew;
    std::optional<QString> image;
};

// One rented game server: its REST view as the server list gives it, and the live state the console
// connection fills in through the server store (authentication, power state, the last statistics). The
// console's terminal is the store's, by id.
class CloudServer {
public:
    // Tolerant: wrong kinds take their defaults. Throws JsonError only when "egg" carries unreadable
    // "dockerImages".
    static CloudServerPtr fromJson(const QJsonObject &json);
    // The expiry goes under "expiresAt" (null when unknown); packageType, eggId, integrationId and the live
    // fields are not written.
    QJsonObject toJson() const;
    // Debugging text.
    QString toString() const;

    // The status and its label and colour; clearStatus drops them with the install status.
    void setStatus(const QString &value);
    void setRunningStatus(const std::optional<QString> &value);
    void clearStatus();

    // The running label, else the title of the status, else of the rental state ("normal" read as "offline").
    QString getStatusTitle() const;
    // What the server list, console and dashboard show: the status label, else the running label, else
    // getStatusTitle().
    QString getDisplayStatusTitle() const;

    // Resolved from the current theme on each call, so a theme switch repaints right.
    std::optional<QColor> runningStatusColor() const;
    std::optional<QColor> statusColor() const;
    // The pages' colour: running colour, else status colour, else the unknown grey.
    QColor displayColor() const;

    // REST fields.
    QString id;
    QString nodeId;
    QString name;
    std::optional<QString> status;
    qint64 memory = 0; // MB
    qint64 disk = 0;   // MB
    qint64 io = 0;
    qint64 cpu = 0; // percent of one core
    QString startup;
    qint64 allocationLimit = 0;
    qint64 databaseLimit = 0;
    qint64 backupLimit = 0;
    // Invalid when the server sent none or an unreadable one: the pages show "--".
    QDateTime expireTime;
    qint64 autoRenew = 0;
    QString state = QStringLiteral("unknown");
    Allocation allocation;
    NestInfo nest;
    qint64 expireDay = 0;
    QString addrPort;
    std::optional<QString> installStatus;
    QString image;
    QString sftpUsername;
    QString serverCycleId;
    QString cycleName;
    std::optional<EggInfo> egg;
    QString packageType;
    QString eggId;
    QString integrationId;
    Node node;

    // Live fields.
    bool isAuthenticated = false;
    std::optional<qint64> uptime; // ms
    std::optional<qint64> memoryBytes;
    std::optional<qint64> diskBytes;
    std::optional<qint64> rxBytes;
    std::optional<qint64> txBytes;
    std::optional<double> cpuAbsolute; // percent of one core
    std::optional<QString> runningStatus;
    std::optional<QString> runningStatusLabel;
    std::optional<QString> statusLabel;

private:
    ServerTone m_runningTone = ServerTone::none;
    ServerTone m_statusTone = ServerTone::none;
};

} // namespace kivo::cloud
