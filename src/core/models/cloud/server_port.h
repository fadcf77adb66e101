#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// One network allocation (port) of a server. Strict: a present key of the wrong kind throws JsonError.
struct ServerPort {
    qint64 id = 0; // sent as "networkId"
    QString ipAlias;
    qint64 port = 0;
    std::optional<QString> notes;
    bool isDefault = false; // the server's primary allocation

    static ServerPort fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo::cloud
