#pragma once

#include "models/cloud/file_type.h"
#include "models/cloud/server_file.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace kivo::cloud {

// One entry of a remote folder as the file manager shows it.
struct FileItem {
    QString name;
    FileType type = FileType::unknown;
    qint64 size = 0;
    QDateTime modified; // local time
    QString path;       // absolute; a folder's path ends with "/"
    std::optional<QString> url;

    bool isFolder() const { return type == FileType::folder; }

    // An entry of the listing of `folder` ("/" at both ends).
    static FileItem fromServerFile(const ServerFile &file, const QString &folder);
};

} // namespace kivo::cloud
