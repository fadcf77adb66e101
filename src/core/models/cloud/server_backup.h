#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo::cloud {

// One backup of a server, with the daemon's snake_case keys. Strict: a present key of the wrong kind, or a
// time text that does not parse, throws JsonError naming the key.
struct ServerBackup {
    QString uuid; // the backup's id in the backup paths
    bool is_successful = false;
    bool is_locked = false; // a locked backup cannot be deleted
    QString name;
    QStringList ignored_files;
    QString checksum;
    qint64 bytes = 0;
    QDateTime created_at; // the time of reading when the daemon sent none
    std::optional<QDateTime> completed_at;

    static ServerBackup fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // "yyyy-MM-dd HH:mm:ss" in the time's own zone, as read.
    QString formattedCreatedAt() const;
    // "1023 B", "1.00 KB", "1024.00 MB", "1.00 GB": two decimals from a kilobyte up.
    QString formattedSize() const;
};

} // namespace kivo::cloud
