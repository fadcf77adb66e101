#pragma once

#include "models/cloud/database_host.h"
#include "models/cloud/database_password.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// One database of a server, with the daemon's snake_case keys. Strict: a present key of the wrong kind throws
// JsonError naming it.
struct ServerDatabase {
    QString id;
    DatabaseHost host;
    QString name;
    QString username;
    QString connections_from; // the remote hosts allowed to connect ("%" for any)
    std::optional<qint64> max_connections;
    // From "relationships" / "password" / "attributes"; nothing when a level is missing or null.
    std::optional<DatabasePassword> databasePassword;

    static ServerDatabase fromJson(const QJsonObject &json);
    // "relationships" is null without a password.
    QJsonObject toJson() const;
};

} // namespace kivo::cloud
