#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// One entry of a server's folder listing, with the daemon's snake_case keys. Strict: a present key of the
// wrong kind throws JsonError naming it.
struct ServerFile {
    QString type;             // the daemon's kind; "dir" for a folder
    qint64 file_size = 0;     // bytes
    qint64 last_modified = 0; // seconds since 1970-01-01 UTC
    QString basename;
    QString extension;
    std::optional<QString> url;

    static ServerFile fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo::cloud
