#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// A plan: the resources a server is sold with.
struct ServerPackage {
    QString id;
    QString title;
    QString cpuModel;
    qint64 cpu = 0;    // hundredths of a core: 100 = one core
    qint64 memory = 0; // MB
    qint64 disk = 0;   // MB
    qint64 io = 0;
    qint64 port = 0; // number of ports
    std::optional<qint64> db;
    std::optional<qint64> backups;
    QString proposal; // a line of advice shown with the plan
    qint64 nodeId = 0;
    qint64 nestId = 0;
    qint64 sort = 0;
    qint64 state = 0;
    std::optional<QString> createTime;
    std::optional<QString> updateTime;

    // "io", "sort" and "state" default to 0, the optional keys to none; every other key is required.
    static ServerPackage fromJson(const QJsonObject &json);
    // All seventeen keys, null for the absent ones.
    QJsonObject toJson() const;

    bool operator==(const ServerPackage &) const = default;
};

} // namespace kivo::cloud
