#pragma once

#include "models/cloud/file_type.h"
#include "models/cloud/server_file.h"

#include <QDateTime>
#include <QList>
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

    // An entry of the listing of `folder` ("/" at both ends). A time outside the years 1900 to 9999 is left
    // invalid rather than read into a year nobody can mean.
    static FileItem fromServerFile(const ServerFile &file, const QString &folder);
    // The entries of `folder` that name something in it, in the server's order: an empty name, "." and ".."
    // and names holding "/" or "\" (a separator on Windows) would stand for another folder and are left out.
    static QList<FileItem> fromListing(const QList<ServerFile> &files, const QString &folder);
    static bool isListableName(const QString &name);
};

} // namespace kivo::cloud
