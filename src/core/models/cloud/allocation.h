#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// The primary network allocation of a rented server (its public address and port).
struct Allocation {
    qint64 id = 0;
    QString ip;
    QString ipAlias;
    qint64 port = 0;
    QString serverId;

    // Tolerant: never fails; wrong kinds take their defaults.
    static Allocation fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};

} // namespace kivo::cloud
