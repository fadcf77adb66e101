#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// Where a server's database listens. Strict: a present key of the wrong kind throws JsonError.
struct DatabaseHost {
    QString address;
    qint64 port = 0;

    static DatabaseHost fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // "address:port".
    QString fullAddress() const;
};

} // namespace kivo::cloud
