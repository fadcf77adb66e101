#pragma once

#include <QList>
#include <QString>

namespace kivo::dev::cloud {

class CloudFileRoot;

// Zip archives of a server's files, streamed through small buffers: a large world folder never sits in memory.
class CloudFileZip {
public:
    struct Entry {
        QString name;      // inside the archive; a folder's ends with "/"
        QString localPath; // the file to read; empty for a folder
    };

    // Writes the entries, file contents deflated. False with the reason in `error` on failure.
    static bool write(const QString &zipPath, const QList<Entry> &entries, QString *error);
    // Unpacks the archive into `folder` (a local folder inside `root`). An entry whose name leaves the folder
    // refuses the whole archive before anything is written.
    static bool extract(const QString &zipPath, const CloudFileRoot &root, const QString &folder, QString *error);
};

} // namespace kivo::dev::cloud
